// The diamond HUD: every diamond gained flies an icon from a world point to the counter, which
// bounces and shows the stored count in the short price text when the icon lands. Until the
// scene's first icon lands the counter keeps the text the scene gave it.
#pragma once

#include "game/core/framework/singleton.hpp"
#include "platform/camera.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"

namespace Marrowind {

class CashAnimator : public Singleton<CashAnimator> {
public:
    platform::Ref<platform::Text> diamondText;
    platform::Ref<platform::Transform> uiDiamondSpawnPos;
    platform::TemplateRef screenDiamond = nullptr;
    platform::Ref<platform::Transform> cashSpawnPos;
    platform::Ref<platform::Camera> _mainCamera;
    float _randomNumber = 0.03f;

    platform::Routine SpawnDiamond(int amount);
    void SpawnDiamondToUI(int amount);

    void Start() override;

private:
    void DisableDiamond() {}
    void EnableDiamond() {}
    void Land(platform::GameObject* icon);
};

}  // namespace Marrowind
