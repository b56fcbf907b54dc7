#include "content/templates/level_panel_buttons.hpp"

#include <string>

#include "content/templates/ui_blocks.hpp"
#include "game/gameplay/level/claim_handler.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;
using ui_blocks::OnceButton;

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
        if (ClaimHandler* c = claimRef.alive())
            if (Marrowind::CompletePanel* panel = c->completePanel.alive()) panel->TogglePanel(false);
        if (SceneHandler* s = sceneRef.alive()) s->ReloadSceneThroughIndex(mainLevelIndex);
    });
    return b;
}

}  // namespace content
