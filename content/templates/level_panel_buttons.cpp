/*
 * Places the revive and retry buttons on the fail panel and ties each to the object that carries
 * out its choice.
 */
#include "content/templates/level_panel_buttons.hpp"

#include "content/templates/ui_blocks.hpp"
#include "game/gameplay/level/scene_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "platform/ui.hpp"

namespace content {

using namespace platform;

FailPanelButtons BindFailPanelButtons(GameObject* failPanel, SpiderController* controller, SceneHandler* scenes,
                                      int mainLevelIndex) {
    FailPanelButtons b;
    b.revive = ui_blocks::MakeButton("ReviveButton", failPanel->transform(), 0, -200, controller,
                                     &SpiderController::RevivePlayer, "REVIVE");
    // The button may outlive the scene handler, so the callback holds a Ref and does nothing once
    // the handler is gone. The index is copied, as the parameter ends with this call.
    Ref<SceneHandler> sceneRef = scenes;
    b.retry = ui_blocks::OnceButton("RetryButton", failPanel->transform(), 0, -380, "RETRY", scenes,
                                    [sceneRef, mainLevelIndex] {
                                        if (SceneHandler* s = sceneRef.alive()) s->ReloadSceneThroughIndex(mainLevelIndex);
                                    });
    return b;
}

}  // namespace content
