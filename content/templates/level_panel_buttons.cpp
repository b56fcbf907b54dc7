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

// A button that runs `action` once; later presses find it no longer interactable.
template <class Action>
Button* OnceButton(const std::string& name, Transform* parent, float x, float y, const char* caption,
                   const Object* owner, Action action) {
    Button* button = ui_blocks::CaptionedButton(name, parent, x, y, caption);
    Ref<Button> self = button;
    button->onClick.AddPersistentListener(owner, [self, action] {
        if (Button* b = self.alive()) b->interactable = false;
        action();
    });
    return button;
}

}  // namespace

EndPanelButtons BindEndPanelButtons(GameObject* completePanel, GameObject* failPanel, SpiderController* controller,
                                    ClaimHandler* claim, SceneHandler* scenes, int mainLevelIndex) {
    EndPanelButtons b;
    b.revive = ui_blocks::MakeButton("ReviveButton", failPanel->transform(), 0, -200, controller,
                                     &SpiderController::RevivePlayer, "REVIVE");

    Ref<SceneHandler> sceneRef = scenes;
    b.retry = OnceButton("RetryButton", failPanel->transform(), 0, -380, "RETRY", scenes, [sceneRef, mainLevelIndex] {
        if (SceneHandler* s = sceneRef.alive()) s->ReloadSceneThroughIndex(mainLevelIndex);
    });

    Ref<ClaimHandler> claimRef = claim;
    b.claim = OnceButton("ClaimButton", completePanel->transform(), 0, -300, "CLAIM", claim,
                         [claimRef, sceneRef, mainLevelIndex] {
        if (ClaimHandler* c = claimRef.alive()) c->OnClaimSuccessFull();
        if (SceneHandler* s = sceneRef.alive()) s->ReloadSceneThroughIndex(mainLevelIndex);
    });
    return b;
}

}  // namespace content
