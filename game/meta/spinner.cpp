/*
 * Runs one spin as a chain of coroutines. StartSpin draws the duration and speed and starts
 * SpinTheWheel, which turns and snaps the wheel, starts the sound fade, stops the lights and calls
 * DetectSpriteUnderHead. The item found there goes through ShowResultLater to
 * OnSpinnerItemSelected, which stores it in winningItem; both reward paths read the prize from
 * there. The payout paths end in CloseRewardSystem, and ResetSpinner is the shared way back to
 * idle.
 */
#include "game/meta/spinner.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/core/services/admob_manager.hpp"
#include "game/core/services/sound_handler.hpp"
#include "game/core/services/tutorial_manager.hpp"
#include "game/meta/reward_payout.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"
#include "platform/ui_events.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

namespace Reward_Systems::Spinner_System {

namespace {

constexpr float kSnapStep = 45.0f;
constexpr float kSnapSeconds = 0.2f;
constexpr float kLoopFadeSeconds = 0.5f;
constexpr float kBlinkEvery = 0.1f;
constexpr float kLightsOffAlpha = 0.05f;
constexpr float kLightsRestoreSeconds = 0.2f;
constexpr float kResultDelayRealSeconds = 1.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

void PlayIf(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

}  // namespace

// Works in steps of 45: 100 is 2.22 steps and goes down to 90, while 112.5 is exactly 2.5 and
// stays at the even step, also 90. Comparing fmod with "not 0" also recognises negative odd steps,
// for which it gives -1. The result is not wrapped, so it can be 360.
float SnapTargetAngle(float degrees) {
    const float steps = degrees / kSnapStep;
    const float below = std::floor(steps);
    const float rest = steps - below;
    float rounded = below;
    if (rest > 0.5f || (rest == 0.5f && std::fmod(below, 2.0f) != 0.0f)) rounded = below + 1.0f;
    return rounded * kSnapStep;
}

float ShortestSignedAngle(float from, float to) {
    // fmod keeps the sign of the difference, so a negative one is first moved into 0..360. From
    // 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which becomes
    // -20.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

void Spinner::Awake() {
    // Read once, before a spin changes it. FadeOutLoopSound leaves the source at volume 0, so
    // reading it later could make the next spin silent.
    if (AudioSource* loop = spinLoop.get()) loopVolume_ = loop->volume;
}

void Spinner::Start() {
    raycaster_ = canvas;
    EnsureEventSystem();
}

void Spinner::OnDisable() { ResetSpinner(); }

// ---- spinning ----

void Spinner::StartSpin() {
    if (_isSpinning) return;
    StartBlinking();
    if (Button* button = spinButton.get()) button->interactable = false;
    // Both values must be drawn before the routine starts, because it reads them as it runs.
    _spinDuration = Random::Range(minSpinDuration, maxSpinDuration);
    _initialSpinSpeed = Random::Range(minInitialSpinSpeed, maxInitialSpinSpeed);
    spinRoutine_ = StartCoroutine(SpinTheWheel(), "SpinTheWheel");
    if (TutorialManager* tutorial = TutorialManager::Instance.alive()) tutorial->StepCompleted("Luckyspin");
}

void Spinner::SetWheelAngle(float degrees) {
    RectTransform* wheel = wheelTransform.get();
    if (!wheel) return;
    Vector3 e = wheel->transform()->eulerAngles();
    e.z = degrees;
    wheel->transform()->SetEulerAngles(e);
}

Routine Spinner::SpinTheWheel() {
    _isSpinning = true;
    // A fade left over from the last spin would otherwise silence this one.
    if (IsRoutineRunning(fadeRoutine_)) StopCoroutine(fadeRoutine_);
    const float v = loopVolume_;
    if (AudioSource* loop = spinLoop.get()) {
        loop->pitch = 0.5f;
        loop->volume = v / 2;
    }
    PlayIf(spinStart);
    PlayIf(spinLoop);

    float elapsed = 0;
    bool endSoundPlayed = false;
    while (elapsed < _spinDuration) {
        const float t = elapsed / _spinDuration;
        // The condition holds on every frame after three quarters of the spin, so the flag limits
        // the sound to one play.
        if (!endSoundPlayed && t > 0.75f) {
            endSoundPlayed = true;
            Debug::Log("Spin is 75% complete!");
            PlayIf(spinEnd);
        }
        // With a start speed of 400 and a curve value of 0.5, the wheel turns at 200 degrees per
        // second and the loop's pitch is 1.0. The volume follows a half sine instead: half the
        // configured volume at both ends of the spin and the full volume in the middle.
        const float speed = spinSpeedCurve.Evaluate(t) * _initialSpinSpeed;
        if (AudioSource* loop = spinLoop.get()) {
            const float share = _initialSpinSpeed > 0 ? speed / _initialSpinSpeed : 0.0f;
            loop->pitch = 0.5f + Clamp01(share);
            loop->volume = v / 2 + Clamp01(std::sin(t * std::numbers::pi_v<float>)) * v / 2;
        }
        if (RectTransform* wheel = wheelTransform.get()) wheel->transform()->Rotate({0, 0, speed * Time::deltaTime});
        elapsed += Time::deltaTime;
        co_await WaitNextFrame{};
    }

    if (RectTransform* wheel = wheelTransform.get()) {
        const float from = wheel->transform()->eulerAngles().z;
        const float target = SnapTargetAngle(from);
        // Turns by the shortest way, which matters when the target is 360: from 350 the wheel
        // moves 10 degrees forward. From 100 it moves 10 back to 90.
        const float turn = ShortestSignedAngle(from, target);
        for (float snapped = 0; snapped < kSnapSeconds; snapped += Time::deltaTime) {
            const float u = Clamp01(snapped / kSnapSeconds);
            // The factor u * u * (3 - 2 * u) eases the turn in and out: 0.16 at a quarter of the
            // time, 0.5 at half.
            SetWheelAngle(from + turn * (u * u * (3 - 2 * u)));
            co_await WaitNextFrame{};
        }
        // The loop ends before u reaches 1, so the exact angle is set here.
        SetWheelAngle(target);
    }

    // This lets no new spin in by itself through the button, which stays off until ResetSpinner.
    _isSpinning = false;
    fadeRoutine_ = StartCoroutine(FadeOutLoopSound(), "FadeOutLoopSound");
    StopBlinking();
    // Comes last, because the hit test has to see the segments where the wheel came to rest.
    DetectSpriteUnderHead();
}

Routine Spinner::FadeOutLoopSound() {
    AudioSource* loop = spinLoop.get();
    if (!loop) co_return;
    const float volume0 = loop->volume;
    const float pitch0 = loop->pitch;
    float elapsed = 0;
    while (elapsed < kLoopFadeSeconds) {
        // Time is added before the fade is worked out, so the last pass reaches exactly volume 0
        // and pitch 0.5 before the source is stopped.
        elapsed += Time::deltaTime;
        const float k = Clamp01(elapsed / kLoopFadeSeconds);
        // Looked up again on each frame, since the source may disappear while the routine waits.
        if (AudioSource* s = spinLoop.get()) {
            s->volume = Lerp(volume0, 0, k);
            s->pitch = Lerp(pitch0, 0.5f, k);
        }
        co_await WaitNextFrame{};
    }
    if (AudioSource* s = spinLoop.get()) s->Stop();
}

// ---- lights ----

void Spinner::StartBlinking() {
    isBlinking = true;
    // Whether to start is decided by the running routine, not by isBlinking, so a second call does
    // not add another set of blinks.
    if (!IsRoutineRunning(blinkRoutine_)) blinkRoutine_ = StartCoroutine(BlinkLights(), "BlinkLights");
}

void Spinner::StopBlinking() {
    isBlinking = false;
    if (!IsRoutineRunning(blinkRoutine_)) return;
    StopCoroutine(blinkRoutine_);
    for (const Ref<Image>& light : lights)
        if (Image* image = light.get()) DOFade(image, 1.0f, kLightsRestoreSeconds);
}

Routine Spinner::BlinkLights() {
    while (isBlinking) {
        if (!lights.empty()) {
            const int index = Random::Range(0, static_cast<int>(lights.size()));
            // A blink takes 2 / speed seconds, from 1 s at speed 2 to 0.2 s at speed 10. A light
            // is picked every 0.1 s, so several blinks overlap.
            const float speed = Random::Range(2.0f, 10.0f);
            if (Image* image = lights[static_cast<std::size_t>(index)].get()) {
                Sequence blink = Sequence::Create();
                blink.Append(DOFade(image, kLightsOffAlpha, 1 / speed).SetEase(Ease::InOutSine));
                blink.Append(DOFade(image, 1.0f, 1 / speed).SetEase(Ease::InOutSine));
            }
        }
        co_await WaitForSeconds{kBlinkEvery};
    }
}

// ---- the winner ----

void Spinner::DetectSpriteUnderHead() {
    PlayIf(detector);
    Canvas* tester = raycaster_.get();
    RectTransform* head = headRectTransform.get();
    if (tester && head) {
        const Vector3 at = head->position();
        // The first hit that yields a SpinnerItem wins, and hits without one are passed over.
        for (const RaycastResult& hit : tester->Raycast({at.x, at.y})) {
            if (SpinnerItem* item = hit.gameObject->GetComponentInChildren<SpinnerItem>()) {
                StartCoroutine(ShowResultLater(item), "ShowResultLater");
                return;
            }
        }
    }
    Debug::Log("No spinner item detected under the head.");
}

// Holds the item as a Ref, so a prize that disappears during the wait shows no result.
Routine Spinner::ShowResultLater(Ref<SpinnerItem> item) {
    co_await WaitForSecondsRealtime{kResultDelayRealSeconds};
    if (SpinnerItem* won = item.get()) OnSpinnerItemSelected(won);
}

void Spinner::OnSpinnerItemSelected(SpinnerItem* item) {
    winningItem = item;
    PlayIf(resultShow);
    if (GameObject* panel = resultHolderPanel.get()) panel->SetActive(true);
    if (Image* icon = displayResultIcon.get())
        if (Image* picture = item->GetComponent<Image>()) icon->sprite = picture->sprite;
    if (Text* label = displayResultText.get()) label->text = "YOU GOT " + std::to_string(item->count);
}

// ---- result choices ----

void Spinner::GiveNormalReward() {
    // Without a stored prize nothing is paid and the spinner stays open.
    SpinnerItem* item = winningItem.get();
    if (!item) {
        Debug::LogWarning("No spinner prize to give.");
        return;
    }
    Reward_Helpers::RewardPayout::Pay(item->count);
    SoundHandler::Instance()->GetCashSound();
    CloseRewardSystem();
    Debug::Log("GIVE NORMAL");
}

void Spinner::GiveDoubleRewardAfterAd() {
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads) {
        Debug::LogWarning("No advertising layer: the doubled spinner prize is not offered.");
        return;
    }
    // The ad may finish after the spinner is gone, so the callback holds a Ref instead of this.
    // The doubled prize is paid from that callback, not when the ad is requested.
    Ref<Spinner> self(this);
    ads->ShowAdmobRewardedAd([self] {
        if (Spinner* spinner = self.get()) spinner->SuccessReward();
    });
}

void Spinner::SuccessReward() {
    SpinnerItem* item = winningItem.get();
    if (!item) {
        Debug::LogWarning("No spinner prize to give.");
        return;
    }
    SoundHandler::Instance()->GetCashSound();
    // A segment with a count of 50 pays 100.
    Reward_Helpers::RewardPayout::Pay(2 * item->count);
    CloseRewardSystem();
}

// Closes the result without paying the prize.
void Spinner::CloseResultPanel() {
    if (GameObject* panel = resultHolderPanel.get()) panel->SetActive(false);
    ResetSpinner();
}

void Spinner::ResetSpinner() {
    // The routine is stopped before the wheel is turned back, or its next frame would rotate the
    // wheel again. A stopped routine does not reach its own line that clears _isSpinning, so the
    // flag is cleared here.
    if (IsRoutineRunning(spinRoutine_)) StopCoroutine(spinRoutine_);
    _isSpinning = false;
    if (Button* button = spinButton.get()) button->interactable = true;
    if (RectTransform* wheel = wheelTransform.get()) wheel->transform()->SetRotation(Quaternion::identity());
    if (GameObject* panel = resultHolderPanel.get()) panel->SetActive(false);
}

void Spinner::CloseRewardSystem() {
    ResetSpinner();
    // Deactivating the object also leads to OnDisable, which resets a second time and finds the
    // spinner already idle.
    gameObject()->SetActive(false);
}

}  // namespace Reward_Systems::Spinner_System
