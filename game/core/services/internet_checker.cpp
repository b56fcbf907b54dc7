#include "game/core/services/internet_checker.hpp"

#include "platform/application.hpp"
#include "platform/time.hpp"

using namespace platform;

namespace {
bool Reachable() { return Application::internetReachability != NetworkReachability::NotReachable; }
}  // namespace

void InternetChecker::Start() {
    // Only a watchdog ever sets the time scale to 0, so 0 here is a freeze that an earlier
    // scene's watchdog left behind.
    if (Time::timeScale == 0) noInternetPanel->SetActive(true);
    retryButton->onClick.AddListener(this, [this] { CheckInternetAndResume(); });
}

void InternetChecker::Update() {
    if (Reachable()) {
        if (noInternetPanel->activeSelf()) {
            noInternetPanel->SetActive(false);
            Time::timeScale = 1;
        }
    } else if (!noInternetPanel->activeSelf()) {
        Time::timeScale = 0;
        noInternetPanel->SetActive(true);
    }
}

void InternetChecker::CheckInternetAndResume() {
    if (!Reachable()) return;
    noInternetPanel->SetActive(false);
    Time::timeScale = 1;
}
