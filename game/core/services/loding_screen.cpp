/*
 * One coroutine, started with the scene, drives the bar and raises `DoneLoading` one second after
 * it is full.
 */
#include "game/core/services/loding_screen.hpp"

#include "platform/time.hpp"

using namespace platform;

void LodingScreen::Start() {
    LoadingScreen->set_fillAmount(0);
    StartCoroutine(StartLoad(), "StartLoad");
}

Routine LodingScreen::StartLoad() {
    float t = 0;
    while (t < minTimeToComplete) {
        t += Time::deltaTime;
        // With the default 4 seconds, the bar stops following at about 3.4.
        if (LoadingScreen->fillAmount() < 0.85f) LoadingScreen->set_fillAmount(t / minTimeToComplete);
        co_await WaitNextFrame{};
    }
    LoadingScreen->set_fillAmount(1);
    co_await WaitForSeconds{1};
    DoneLoading = true;
}
