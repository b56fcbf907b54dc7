// The diamond wallet: the count lives only in the preference "Diamond", so every reader sees the
// latest value and a scene change loses nothing. Picked-up diamonds are written before their icon
// flies; the castle screen gets the whole count and the wallet keeps whatever it hands back,
// written to disk at once, since the castle has saved what was spent just before.
#pragma once

#include "platform/object.hpp"
#include "platform/scene_object.hpp"

namespace Marrowind {

class MetaManager : public platform::Component {
public:
    static constexpr const char* kDiamondKey = "Diamond";

    // The castle screen placed in this scene, hidden until opened; may be unset. The wallet
    // reaches the screen only through `MetaHooks::onOpenMeta`.
    platform::Ref<platform::Component> metaHolder;
    bool isTesting = false;
    int TestDiamondCount = 0;
    platform::Ref<platform::GameObject> tutorialHand;

    static int Diamond();

    void AddDiamond(int value);
    void OpenMeta();
    // Static: the castle outlives the scene, so what it hands back is kept even after this
    // wallet has gone with its scene. Also the castle's save hook while a hold goes on.
    static void AfterFillingMeta(int remaningCurrency);

    void Awake() override;
    void Start() override;
};

}  // namespace Marrowind
