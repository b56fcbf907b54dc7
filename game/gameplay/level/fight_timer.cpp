/*
 * Counts down in fixed steps and then swaps two buttons. Awake arms the timer; FixedUpdate gathers
 * step time, takes one off the count per full tick and refreshes the fill, the label and its
 * animation. At zero it disarms itself and leaves the swap to a delayed call.
 */
#include "game/gameplay/level/fight_timer.hpp"

#include "platform/format.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace {
// Fifty steps of 0.02 s add up to a hair under one second in float.
constexpr float kTickSlack = 1e-4f;
}  // namespace

void FightTimer::Awake() { InitializeTimer(); }

void FightTimer::InitializeTimer() {
    if (Text* t = timerText.alive()) t->text = FormatShortest(maxTime);
    isFightStarted = true;
    timePassed = maxTime;
    timer = 0;
    if (GameObject* n = noThanks.alive()) n->SetActive(false);
}

void FightTimer::FixedUpdate() {
    if (!isFightStarted) return;
    timer += Time::deltaTime;
    // With steps of 0.02 s and a resetFactor of 1 the slack makes the 50th step tick; without it
    // the tick could slip to the 51st.
    if (timer >= resetFactor - kTickSlack) {
        timer = 0;
        timePassed -= 1;
        // From 10 the first tick aims the fill at 9 / 10 = 0.9. A maxTime of 0 gives an empty fill
        // instead of a division by zero.
        if (Image* fill = filler.alive()) DOFillAmount(fill, maxTime > 0 ? timePassed / maxTime : 0.0f, kFillSeconds);
        if (Text* t = timerText.alive()) t->text = FormatShortest(timePassed);
        if (TweenAnimation* a = textAnimation.alive()) a->DORestart();
    }
    if (timePassed <= 0) {
        // Cleared first, so the ending runs once and later steps return at the top.
        isFightStarted = false;
        if (Text* t = timerText.alive()) t->gameObject()->SetActive(false);
        // Copied into the callback, so the delayed code does not reach through this component.
        Ref<GameObject> decline = noThanks;
        Ref<GameObject> accept = claim;
        Tween::DelayedCall(this, kSwapDelay, [decline, accept] {
            if (GameObject* n = decline.alive()) n->SetActive(true);
            if (GameObject* c = accept.alive()) c->SetActive(false);
        });
    }
}
