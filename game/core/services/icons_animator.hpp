// Flies a currency icon to its counter when currency is credited.
//
// At most one icon starts per 0.05 s of real time; a request that finds the service busy is
// retried 0.01 s of real time later until it is served. The busy window is a real-time deadline,
// not a flag cleared by a delayed call, so killing every running tween (the claim does that)
// never leaves the service busy for the rest of the scene; pending retries do go with the kill.
// Each icon hops in place, then jumps to its counter and goes back to the object-pool service.
// Icon flights run in game time. A kind without a template spawns nothing; a missing anchor,
// canvas panel or camera is a warning and spawns nothing.
#pragma once

#include "platform/camera.hpp"
#include "platform/object.hpp"
#include "platform/resources.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

enum class GameEconomyItems : int { Coin = 0, Children = 1, ShipPart = 2, Gems = 3, Keys = 4 };

class IconsAnimator : public platform::Component {
public:
    static inline platform::Ref<IconsAnimator> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};

    platform::TemplateRef coinIcon = nullptr;
    platform::TemplateRef ChildeIcon = nullptr;
    platform::TemplateRef shipPartIcon = nullptr;
    platform::TemplateRef gemIcon = nullptr;
    platform::TemplateRef keyIcon = nullptr;
    platform::Ref<platform::Transform> coinIconRef;
    platform::Ref<platform::Transform> childIconRef;
    platform::Ref<platform::Transform> shipPartIconRef;
    platform::Ref<platform::Transform> gemRef;
    platform::Ref<platform::Transform> keyRef;

    platform::Ref<platform::Transform> MainspawnPos;
    platform::Ref<platform::Transform> parentCanvasPanel;
    platform::Ref<platform::Camera> _mainCamera;

    platform::Ref<platform::Transform> spawnPos;
    platform::TemplateRef spawnObject = nullptr;
    platform::Ref<platform::Transform> usedRefPoint;
    // End of the busy window, in real time.
    double inUseUntil = -1;
    bool inUse() const;

    void SpawnGemsToUI(GameEconomyItems gameEconomy);
    void SpawnCoinToUI(GameEconomyItems gameEconomy, platform::Transform* SpwanPoint);

    void Awake() override;
    void Update() override;

private:
    // Takes the busy window, or schedules `retry` and answers false.
    bool TakeSlot(std::function<void()> retry);
    void Choose(GameEconomyItems kind);
    void Fly(platform::GameObject* icon);
};
