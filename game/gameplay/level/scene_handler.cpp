/*
 * Decides which scene follows a claimed win and starts the load. Awake counts main-level loads and
 * listens for a completed skin, which sets updateScene; ReloadScene then weighs a running load,
 * the unlocked skin and the race counter in that order. Loads go through ReloadSceneThroughIndex,
 * whose kept operation is what IsLoading tests.
 */
#include "game/gameplay/level/scene_handler.hpp"

#include <cctype>

#include "game/core/services/viberation_manager.hpp"
#include "game/core/state/stored_count.hpp"
#include "game/gameplay/level/player_shifting.hpp"
#include "game/gameplay/level/progression_system.hpp"
#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "platform/application.hpp"
#include "platform/json_file.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/scene.hpp"

namespace {

bool IsMainLevel() {
    RefrenceManager* refs = RefrenceManager::Instance();
    Marrowind::UIHandler* ui = refs ? refs->uiManager.alive() : nullptr;
    return ui && ui->isMainLevel;
}

// Only the text is lowered, so the prefix must be given in lower case. The cast is needed because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

int SceneHandler::BounceLevel() { return stored_count::Read(kBounceLevelKey, 0); }
void SceneHandler::SetBounceLevel(int value) { platform::PlayerPrefs::SetInt(kBounceLevelKey, value); }

void SceneHandler::Awake() {
    Marrowind::ProgressionSystem::OnProgressionComplete.Subscribe(this, &SceneHandler::UpdateSceneStatus);
    // With the offset at 3, the third main-level load after a reset brings the counter to 3, and
    // the claim in that level loads the race. If the UI handler cannot be reached at this moment,
    // the load is not counted.
    if (IsMainLevel()) stored_count::Add(kBounceLevelKey, 1);
}

void SceneHandler::ReloadSceneThroughIndex(int index) {
    if (IsLoading()) {
        platform::Debug::Log("A scene load is already under way; the load of scene " + std::to_string(index) +
                             " is ignored");
        return;
    }
    load_ = platform::SceneManager::LoadSceneAsync(index);
    if (ViberationManager* v = ViberationManager::Instance.alive()) v->MediumVibrate();
}

void SceneHandler::MarkPlayerInBonusLoad() {
    RefrenceManager* refs = RefrenceManager::Instance();
    if (Marrowind::PlayerShifting* shifting = refs ? refs->playerShifting.alive() : nullptr)
        shifting->isPlayerInBounceLeve = true;
}

void SceneHandler::ReloadScene() {
    if (IsLoading()) {
        // The scene is about to be replaced: the player stays where the claim left it.
        MarkPlayerInBonusLoad();
        platform::Debug::Log("A scene load is already under way; the claim loads nothing more");
        return;
    }
    // An unlocked skin goes before the race and leaves the counter alone, so a race that was due
    // stays due for a later main-level claim.
    if (updateScene) {
        MarkPlayerInBonusLoad();
        ReloadSceneThroughIndex(kShootingLevelIndex);
        return;
    }
    if (BounceLevel() >= raceLevelOffSet && IsMainLevel()) {
        MarkPlayerInBonusLoad();
        ReloadSceneThroughIndex(kRaceLevelIndex);
        SetBounceLevel(0);
    }
}

bool SceneHandler::IsWebAddress(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    // The unsigned type keeps bytes from 0x80 up out of this test; as signed values they would
    // fall below 0x20 and be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme.
    const std::string_view after = url.substr(rest);
    // Without a path, query or fragment the search gives npos and the host is all that is left. A
    // leading colon means a port with no host.
    const std::size_t end = after.find_first_of("/?#");
    const std::string_view host = after.substr(0, end);
    return !host.empty() && host.front() != ':';
}

void SceneHandler::CheckPolicy() {
    if (!IsWebAddress(privacyPolicyUrl)) {
        platform::Debug::LogError("Privacy policy: refused to open " + platform::json_file::Quote(privacyPolicyUrl) +
                                  ", which is not a configured http or https address");
        return;
    }
    platform::Application::OpenURL(privacyPolicyUrl);
}
