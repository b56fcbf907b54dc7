#include "content/templates/level_panel_buttons.hpp"

#include <string>

#include "content/templates/ui_blocks.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;

namespace {

void Caption(Button* button, const char* text) {
    if (Transform* t = button->transform()->Find("Caption"))
        if (auto* label = t->GetComponent<Text>()) label->text = text;
}

// A button that runs `action` once; later presses find it no longer interactable.
template <class Action>
Button* OnceButton(const std::string& name, Transform* parent, float x, float y, const Object* owner, Action action) {
    GameObject* go = ui_blocks::Box(name, parent, x, y, 220, 80);
    go->AddComponent<Image>()->sprite = "button";
    auto* button = go->AddComponent<Button>();
    Ref<Button> self = button;
    button->onClick.AddPersistentListener(owner, [self, action] {
        if (Button* b = self.alive()) b->interactable = false;
        action();
    });
    ui_blocks::Label("Caption", go->transform(), 0, 0, name);
    return button;
}

}  // namespace

EndPanelButtons BindEndPanelButtons(GameObject* completePanel, GameObject* failPanel, SpiderController* controller,
                                    ClaimHandler* claim, SceneHandler* scenes, int mainLevelIndex) {
    EndPanelButtons b;
    b.revive = ui_blocks::MakeButton("ReviveButton", failPanel->transform(), 0, -200, controller,
                                     &SpiderController::RevivePlayer);
    Caption(b.revive, "REVIVE");

    Ref<SceneHandler> sceneRef = scenes;
    b.retry = OnceButton("RetryButton", failPanel->transform(), 0, -380, scenes, [sceneRef, mainLevelIndex] {
        if (SceneHandler* s = sceneRef.alive()) s->ReloadSceneThroughIndex(mainLevelIndex);
    });
    Caption(b.retry, "RETRY");

    Ref<ClaimHandler> claimRef = claim;
    b.claim = OnceButton("ClaimButton", completePanel->transform(), 0, -300, claim, [claimRef, sceneRef, mainLevelIndex] {
        if (ClaimHandler* c = claimRef.alive()) c->OnClaimSuccessFull();
        if (SceneHandler* s = sceneRef.alive()) s->ReloadSceneThroughIndex(mainLevelIndex);
    });
    Caption(b.claim, "CLAIM");
    return b;
}

}  // namespace content
