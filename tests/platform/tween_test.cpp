/*
 * Drives tweens by hand and checks what they write and when they call back. A typical test makes
 * tweens on objects of a fresh host, moves the clock by steps of a chosen length, then reads the
 * target's values, the tween's handle and a log of callback names. Between steps time stands
 * still, so a value that changes without one comes from a direct call such as Restart, Rewind or
 * Complete. Single tweens come first, then sequences, control by target or id, destroyed targets
 * and calls made from inside callbacks. The last part reaches the same tweens through
 * TweenAnimation components.
 */
#include "platform/tween.hpp"
#include "platform/ui_tweens.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"
#include "platform/tween_animation.hpp"

using namespace platform;

namespace {

// Slack for positions and scales built from float steps. Rotations are checked with wider margins,
// since they pass through quaternions and back to angles.
constexpr float kEps = 1e-4f;

// The test framework builds a new fixture for each test, so each starts with its own host and
// empty log. The host must stay the first member: the object is created in its world by the
// initializer that follows.
struct TweenTest : ::testing::Test {
    Host host;
    GameObject* go = GameObject::Create("mover");
    Transform* t = go->transform();
    std::vector<std::string> log;

    // Whole-step timings below would otherwise be cut to the engine's longest frame.
    void SetUp() override { Time::maximumDeltaTime = 10; }
    // Some tests slow or stop game time, and this puts the scale back before the fixture's host
    // goes.
    void TearDown() override { Time::timeScale = 1; }
    // Makes a callback that appends a name to the log, so one comparison checks which callbacks
    // ran, how often and in what order. The name is captured by value because the argument is gone
    // by the time a tween calls back; the fixture is captured by pointer.
    Tween::Callback Note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
};

// ---- easing and timing ----

struct EaseCase {
    Ease ease;
    bool set;  // false: leave the default
};
// Also supplies the test names, through PrintToStringParamName, so the output has to be unique
// among the cases and free of spaces and punctuation.
void PrintTo(const EaseCase& c, std::ostream* os) {
    if (c.set)
        *os << EaseName(c.ease);
    else
        *os << "Default";
}

class EasedMove : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

// Compares a running tween with Evaluate at the same moment. The move goes from 2 to 10, so the
// expected x is 2 plus 8 times the eased value; for Linear at 0.25 that is 2 + 8 * 0.25 = 4.
TEST_P(EasedMove, FollowsTheEaseAtKnownTimesAndLandsOnTheEnd) {
    const EaseCase c = GetParam();
    t->SetPosition({2, 0, 0});
    Tween tw = DOMoveX(t, 10, 1.0f);
    // Flash gets 3 as its overshoot argument, and the expected value below has to be computed with
    // the same number or the curves would differ.
    if (c.set) tw.SetEase(c.ease, c.ease == Ease::Flash ? 3.0f : kDefaultOvershoot);
    Ease expected = c.set ? c.ease : kDefaultEase;
    float over = c.ease == Ease::Flash ? 3.0f : kDefaultOvershoot;
    for (float at : {0.25f, 0.5f, 0.75f}) {
        host.Step(0.25f);
        EXPECT_NEAR(t->position().x, 2 + 8 * Evaluate(expected, at, 1.0f, over), kEps) << EaseName(expected) << " at " << at;
        EXPECT_TRUE(tw.IsPlaying());
    }
    // The fourth quarter completes the second. The end is checked as a plain 10, without Evaluate,
    // since the tween must land there whatever the curve did before.
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 10, kEps);
    EXPECT_FALSE(tw.IsActive());  // auto-killed at completion
}

// The first case never calls SetEase, and so pins the default ease and overshoot.
INSTANTIATE_TEST_SUITE_P(Eases, EasedMove,
                         ::testing::Values(EaseCase{Ease::Unset, false}, EaseCase{Ease::Linear, true},
                                           EaseCase{Ease::InBack, true}, EaseCase{Ease::OutBack, true},
                                           EaseCase{Ease::OutQuad, true}, EaseCase{Ease::OutQuart, true},
                                           EaseCase{Ease::InOutSine, true}, EaseCase{Ease::Flash, true}),
                         ::testing::PrintToStringParamName());

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenTheTweenStarts) {
    Tween tw = DOMoveX(t, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start"));
    host.Step(0.25f);
    EXPECT_TRUE(log.empty());
    t->SetPosition({6, 0, 0});  // moved during the delay: the tween starts from here
    host.Step(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // The step runs over the end of the delay: 0.75 s have passed, 0.5 s of them waiting, which
    // leaves a quarter of the move from 6 to 10, so x is 7. Elapsed leaves the delay out as well.
    EXPECT_NEAR(t->position().x, 6 + 4 * 0.25f, kEps);
    EXPECT_NEAR(tw.Elapsed(), 0.25f, kEps);
    host.Step(0.25f);
    host.Step(0.25f);
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 10, kEps);
    // Start is reported once, when the delay ends, and not again by the later steps.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, GameTimeAdvancesByTheFrameAndSumsToTheDuration) {
    int completes = 0;
    // Thirty float additions of 1/60 need not give exactly 0.5. The tween must still finish on the
    // thirtieth frame, neither one early nor one late.
    DOMoveZ(t, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    host.RunFrames(29);  // 29/60 s
    EXPECT_EQ(completes, 0);
    host.Step();  // 30/60 s lands on the end despite float sums
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(t->position().z, 1);
}

// ---- loops ----

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> values;  // x every 0.5 s over 2 s of a 1 s linear 0 -> 4 tween
    // Checked after the last of the values, however many there are: eight of them run for 4 s. A 0
    // here also demands that the tween is still active.
    int completesAfter2s;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class Loops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// A step that ends exactly on a loop boundary shows the end of the finished loop, not the start of
// the next, hence 4 at 1 s in all the cases. From there Restart begins again at 0, Yoyo walks
// back, and Incremental goes on from 4 to 8.
TEST_P(Loops, ValuesAndCompletion) {
    const LoopCase c = GetParam();
    int completes = 0;
    Tween tw = DOMoveX(t, 4, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        host.Step(0.5f);
        EXPECT_NEAR(t->position().x, c.values[i], kEps) << c.name << " step " << i;
    }
    // A tween with two loops completes once, after the last loop, and is then gone; an endless one
    // does neither.
    EXPECT_EQ(completes, c.completesAfter2s) << c.name;
    EXPECT_EQ(tw.IsActive(), c.completesAfter2s == 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Loops,
    ::testing::Values(LoopCase{"restart", 2, LoopType::Restart, {2, 4, 2, 4}, 1},
                      LoopCase{"yoyo", 2, LoopType::Yoyo, {2, 4, 2, 0}, 1},
                      LoopCase{"incremental", 2, LoopType::Incremental, {2, 4, 6, 8}, 1},
                      LoopCase{"endless yoyo", -1, LoopType::Yoyo, {2, 4, 2, 0, 2, 4, 2, 0}, 0},
                      LoopCase{"endless restart", -1, LoopType::Restart, {2, 4, 2, 4, 2}, 0}),
    [](const auto& info) {
        // Test names may not hold spaces, so "endless yoyo" becomes "endless_yoyo".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(TweenTest, BounceTwoYoyoLoopsEndsBackWhereItBegan) {
    // A counter bounce: up to 1.2 and back, two loops, linear.
    t->SetLocalScale({1, 1, 1});
    int done = 0;
    DOScale(t, 1.2f, 0.15f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // Exactly one loop, which puts the scale at its peak; the next step plays the way back. The
    // single number 1.2 is meant for all axes, so x is checked at the top and y at the bottom.
    host.Step(0.15f);
    EXPECT_NEAR(t->localScale().x, 1.2f, kEps);
    host.Step(0.15f);
    EXPECT_NEAR(t->localScale().y, 1.0f, kEps);
    EXPECT_EQ(done, 1);
}

// ---- relative ----

TEST_F(TweenTest, RelativeEndsCountFromTheStart) {
    t->SetPosition({0, 0, 3});
    t->SetLocalScale({1, 1, 1});
    // A relative end is added to the value at the start: z goes from 3 to 3 + 7 = 10, and the
    // scale from 1 to 1 + 1.5 = 2.5. The 1.6 s run covers the longer of the two.
    DOMoveZ(t, 7, 1.5f).SetRelative();
    DOScale(t, Vector3{1.5f, 1.5f, 1.5f}, 1.0f).SetRelative().SetEase(Ease::OutQuart);
    host.RunSeconds(1.6f);
    EXPECT_NEAR(t->position().z, 10, kEps);
    EXPECT_NEAR(t->localScale().x, 2.5f, kEps);
    EXPECT_NEAR(t->localScale().z, 2.5f, kEps);
}

TEST_F(TweenTest, RelativeRotationTurnsByTheAngleAbsoluteTakesTheShortWay) {
    float seenMaxY = 0;
    // DeltaAngle folds the reported angle into a signed turn from 0, so 355 counts as 5 away.
    // Going the long way round would pass 175 at the halfway mark and break the limit of 10.
    DOLocalRotate(t, {0, 350, 0}, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        seenMaxY = std::max(seenMaxY, std::fabs(Mathf::DeltaAngle(0, t->localEulerAngles().y)));
    });
    host.Step(0.5f);
    // 350 absolute from 0 is -10 the short way: halfway is -5.
    EXPECT_NEAR(Mathf::DeltaAngle(0, t->localEulerAngles().y), -5, 1e-2);
    host.Step(0.5f);
    EXPECT_LE(seenMaxY, 10.01f);

    GameObject* spinner = GameObject::Create("spinner");
    // As an absolute end 360 would be the same as 0 and nothing would turn. Relative, it is a full
    // turn, with 90 degrees at a quarter of the time and 180 at half.
    DOLocalRotate(spinner->transform(), {0, 360, 0}, 1.0f).SetRelative().SetEase(Ease::Linear);
    host.Step(0.25f);
    EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 90, 1e-2);
    host.Step(0.25f);
    EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 180, 1e-2);
    host.Step(0.5f);
    // Compared as rotations, because after a full turn the angle itself may read close to 0 or
    // close to 360.
    EXPECT_NEAR(Quaternion::Angle(spinner->transform()->localRotation(), Quaternion::identity()), 0, 0.1f);
}

// ---- clocks ----

TEST_F(TweenTest, RealTimeTweensAndDelayedCallsRunAtTimeScaleZeroWhileGameTimeHolds) {
    GameObject* other = GameObject::Create("real");
    DOMoveX(t, 10, 1.0f).SetEase(Ease::Linear);
    // The true puts this tween on real time. Delayed calls are the other way about: they run on
    // real time unless given false, as the game call is.
    DOMoveX(other->transform(), 10, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Tween::DelayedCall(0.5f, Note("real call"));
    Tween::DelayedCall(0.5f, Note("game call"), false);
    Time::timeScale = 0;
    host.Step(0.25f);
    host.Step(0.25f);
    // Two steps at scale zero add 0.5 s of real time and no game time, so only the real tween and
    // the real call have moved on.
    EXPECT_FLOAT_EQ(t->position().x, 0);
    EXPECT_NEAR(other->transform()->position().x, 5, kEps);
    EXPECT_EQ(log, std::vector<std::string>{"real call"});
    Time::timeScale = 1;
    host.Step(0.25f);
    host.Step(0.25f);
    // Game time starts to count here: another 0.5 s brings the waiting tween to its middle and
    // makes the game call due.
    EXPECT_NEAR(t->position().x, 5, kEps);
    EXPECT_EQ(log, (std::vector<std::string>{"real call", "game call"}));
}

TEST_F(TweenTest, FixedStepTweensAdvanceOncePerFixedStep) {
    GameObject* real = GameObject::Create("fixed-real");
    Tween fixed = DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    Tween fixedReal = DOMoveX(real->transform(), 1, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed, true);
    host.Step(0.1f);  // five fixed steps of 0.02
    EXPECT_NEAR(fixed.Elapsed(), 0.1f, kEps);
    EXPECT_NEAR(t->position().x, 0.1f, kEps);
    EXPECT_NEAR(fixedReal.Elapsed(), 0.1f, kEps);
    // At half speed a fixed step is 0.02 s of game time but 0.04 s of real time.
    Time::timeScale = 0.5f;
    // Half a second of game time is 25 fixed steps. The first tween gains 25 * 0.02 = 0.5 s and
    // stands at 0.6; the second gains 25 * 0.04 = 1.0 s, passes its duration and ends.
    for (int i = 0; i < 10; ++i) host.Step(0.1f);  // 1 s real, 0.5 s game
    EXPECT_NEAR(fixed.Elapsed(), 0.6f, 1e-3);
    EXPECT_FALSE(fixedReal.IsActive());  // 0.1 + 1.0 s of real time: done
    EXPECT_NEAR(real->transform()->position().x, 1, kEps);
}

TEST_F(TweenTest, LateTweensRunAfterLateUpdate) {
    struct Watcher : Component {
        // Starts at a value the tween cannot produce, so the check for 0 also proves that
        // LateUpdate was called.
        float seenInLate = -1;
        void LateUpdate() override { seenInLate = transform()->position().x; }
    };
    auto* w = go->AddComponent<Watcher>();
    DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    // A single step, because in a second frame LateUpdate would see what the tween wrote at the
    // end of the first.
    host.Step(0.5f);
    EXPECT_FLOAT_EQ(w->seenInLate, 0);
    EXPECT_NEAR(t->position().x, 0.5f, kEps);
}

// ---- jump and punch ----

TEST_F(TweenTest, JumpPeaksAtItsPowerAndLandsOnTheEnd) {
    t->SetPosition({0, 1, 0});
    float peak = -100;
    // The arguments after the target are the end point, the power, the number of jumps and the
    // duration. With steps of half a second the update sees y twice, at the top and on landing.
    DOJump(t, {10, 1, 4}, 3, 1, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { peak = std::max(peak, t->position().y); });
    host.Step(0.5f);
    EXPECT_NEAR(t->position().x, 5, kEps);
    EXPECT_NEAR(t->position().y, 4, kEps);  // 1 + power 3 at mid-jump
    host.Step(0.5f);
    EXPECT_NEAR(Vector3::Distance(t->position(), {10, 1, 4}), 0, kEps);
    EXPECT_NEAR(peak, 4, kEps);
}

TEST_F(TweenTest, TwoJumpsTouchTheLineBetweenThemAndALocalJumpInPlaceReturns) {
    // Two jumps share the one second, so each takes 0.5 s: the top of the first is at 0.25 s, and
    // at 0.5 s the object is back on the straight line, halfway to 8.
    DOJump(t, {8, 0, 0}, 2, 2, 1.0f).SetEase(Ease::Linear);
    host.Step(0.25f);
    EXPECT_NEAR(t->position().y, 2, kEps);
    host.Step(0.25f);
    EXPECT_NEAR(t->position().y, 0, kEps);
    EXPECT_NEAR(t->position().x, 4, kEps);

    // The icon is a child of the object that is still jumping, so its world position moves with
    // the parent and only local positions are compared.
    GameObject* icon = GameObject::Create("icon", t);
    icon->transform()->SetLocalPosition({1, 2, 3});
    int done = 0;
    // A relative end of zero lands where it began. Each of the two jumps takes 0.3 s, so the first
    // peaks at 0.15 s with y at 2 + 60 = 62.
    DOLocalJump(icon->transform(), Vector3::zero(), 60, 2, 0.6f).SetRelative().SetEase(Ease::Linear).OnComplete([&] { ++done; });
    host.Step(0.15f);
    EXPECT_NEAR(icon->transform()->localPosition().y, 62, 1e-3);
    host.Step(0.45f);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(Vector3::Distance(icon->transform()->localPosition(), {1, 2, 3}), 0, kEps);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartWithinThePunchAndReturns) {
    t->SetLocalScale({2, 2, 2});
    float maxDev = 0;
    bool wentBelow = false;
    DOPunchScale(t, {0.5f, 0.5f, 0}, 1.0f, 6, 0.0f).OnUpdate([&] {
        // The signed distance from the starting scale: its size is held against the punch of 0.5,
        // and its sign tells whether the swing went below the start. The z axis has no punch and
        // must not move at all.
        float d = t->localScale().x - 2;
        maxDev = std::max(maxDev, std::fabs(d));
        wentBelow |= d < -1e-6f;
        EXPECT_FLOAT_EQ(t->localScale().z, 2);
    });
    host.RunFrames(30);
    // The lower bound proves that there was a swing to measure; without it a tween that did
    // nothing would pass the upper one.
    EXPECT_GT(maxDev, 0.2f);
    EXPECT_LE(maxDev, 0.5f + kEps);
    EXPECT_FALSE(wentBelow);  // elasticity 0
    // Seventy frames in all, ten more than the one-second punch needs, so what is left must be the
    // starting scale.
    host.RunFrames(40);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
}

// ---- sequences ----

TEST_F(TweenTest, SequencePlacesAppendJoinInsertIntervalAndCallbacks) {
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    Sequence s = Sequence::Create();
    // The timeline this builds: x from 0 to 1 s, b beside it from 0 to 0.5, a pause until 1.5, the
    // callback there, then z from 1.5 to 2. The two inserts sit at fixed times, c from 0.25 to
    // 0.75 and a callback at 0.125, and do not push back what is appended after them.
    s.Append(DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear).OnComplete(Note("a done")))
        .Join(DOMoveX(b->transform(), 1, 0.5f).SetEase(Ease::Linear).OnComplete(Note("b done")))
        .AppendInterval(0.5f)
        .AppendCallback(Note("cb at 1.5"))
        .Insert(0.25f, DOMoveY(c->transform(), 1, 0.5f).SetEase(Ease::Linear).OnStart(Note("c start")))
        .InsertCallback(0.125f, Note("cb at 0.125"))
        .Append(DOMoveZ(t, 2, 0.5f).SetEase(Ease::Linear))
        .OnComplete(Note("seq done"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    host.Step(0.125f);
    EXPECT_EQ(log, std::vector<std::string>{"cb at 0.125"});
    EXPECT_FLOAT_EQ(c->transform()->position().y, 0);
    host.Step(0.25f);  // 0.375
    EXPECT_EQ(log.back(), "c start");
    // At 0.375 s the inserted move has run 0.125 of its 0.5 s, a quarter, while b has run 0.375 of
    // 0.5, three quarters.
    EXPECT_NEAR(c->transform()->position().y, 0.25f, kEps);
    EXPECT_NEAR(t->position().x, 0.375f, kEps);
    EXPECT_NEAR(b->transform()->position().x, 0.75f, kEps);
    host.Step(0.25f);  // 0.625
    EXPECT_EQ(log.back(), "b done");
    host.Step(0.5f);  // 1.125
    EXPECT_EQ(log.back(), "a done");
    EXPECT_FLOAT_EQ(t->position().z, 0);  // the last move waits for the interval
    host.Step(0.5f);  // 1.625
    EXPECT_EQ(log.back(), "cb at 1.5");
    EXPECT_NEAR(t->position().z, 0.5f, kEps);
    // Steps past the end, to 2.125 s. The sequence reports its own completion last and is then
    // gone.
    host.Step(0.5f);
    EXPECT_EQ(log.back(), "seq done");
    EXPECT_NEAR(t->position().z, 2, kEps);
    // Three callbacks of children, two placed in the sequence and one of the sequence itself: none
    // ran twice.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceWithRestartLoopsReplaysChildrenAndCallbacks) {
    int calls = 0;
    Sequence s = Sequence::Create();
    // One loop lasts 0.5 s with the callback at its very end. The steps reach 0.25, 0.75 and 1.25
    // s: the middle of the first loop, the middle of the second, and beyond the end.
    s.Append(DOMoveX(t, 2, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; }).SetLoops(2);
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 1, kEps);
    host.Step(0.5f);  // into the second loop: x back from 0
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(t->position().x, 1, kEps);
    host.Step(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(t->position().x, 2, kEps);
}

TEST_F(TweenTest, YoyoSequencePlaysItsChildrenBackInReverseOrder) {
    // Two moves of the same axis one after the other: backwards, the later one must not
    // overwrite the earlier one's values.
    Sequence s = Sequence::Create();
    // The second move has no start value of its own; it reads x when its turn comes and so runs
    // from 1 to 2.
    s.Append(DOMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
        .Append(DOMoveX(t, 2, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The first four values play forward for one second and the last four play back. The final 0
    // is where the first move began, reached as the second loop ends.
    const std::vector<float> expected{0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0};
    for (float x : expected) {
        host.Step(0.25f);
        EXPECT_NEAR(t->position().x, x, kEps) << "at " << Time::time;
    }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillingATargetReachesItsTweenInsideASequence) {
    GameObject* b = GameObject::Create("b");
    Sequence s = Sequence::Create();
    s.Append(DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear)).Join(DOMoveX(b->transform(), 1, 1.0f).SetEase(Ease::Linear));
    host.Step(0.25f);
    EXPECT_TRUE(Tween::IsTweening(t));
    // The count is of the tweens on this target, so the sequence around it is not included. The
    // killed child stays at 0.25 while its neighbour and the sequence play on.
    EXPECT_EQ(Tween::Kill(t), 1);
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 0.25f, kEps);
    EXPECT_NEAR(b->transform()->position().x, 0.5f, kEps);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(TweenTest, BlinkSequenceOfTwoFadesGoesDownAndBackUp) {
    // A light's blink: down to 0.05 and back, as one sequence.
    float alpha = 1;
    Sequence s = Sequence::Create();
    // Both fades write the same variable, and where they meet both give 0.05, so the value at 0.5
    // s does not depend on which wrote last.
    s.Append(Tween::Float(1, 0.05f, 0.5f, [&](float v) { alpha = v; }).SetEase(Ease::InOutSine))
        .Append(Tween::Float(0.05f, 1, 0.5f, [&](float v) { alpha = v; }).SetEase(Ease::InOutSine));
    host.Step(0.5f);
    EXPECT_NEAR(alpha, 0.05f, kEps);
    host.Step(0.5f);
    EXPECT_NEAR(alpha, 1, kEps);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceRestartRewindsChildrenToTheirFirstStart) {
    Sequence s = Sequence::Create();
    // Without auto-kill off, the sequence would end at completion and the handle could no longer
    // restart it.
    s.Append(DOMoveX(t, 4, 1.0f).SetEase(Ease::Linear)).SetAutoKill(false);
    host.Step(1.0f);
    EXPECT_NEAR(t->position().x, 4, kEps);
    EXPECT_TRUE(s.IsComplete());
    // Writes the start at once, before any step. The child goes back to the 0 it first started
    // from, although x stands at 4 now.
    s.Restart();
    EXPECT_FLOAT_EQ(t->position().x, 0);
    host.Step(0.5f);
    EXPECT_NEAR(t->position().x, 2, kEps);
}

TEST_F(TweenTest, AChildWhoseTargetDiesStopsWhileTheSequenceGoesOn) {
    GameObject* doomed = GameObject::Create("doomed");
    int doomedUpdates = 0;
    Sequence s = Sequence::Create();
    s.Append(DOMoveX(doomed->transform(), 1, 1.0f).OnUpdate([&] { ++doomedUpdates; }).OnComplete(Note("doomed done")))
        .Join(DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear))
        .OnComplete(Note("seq done"));
    host.Step(0.25f);
    EXPECT_EQ(doomedUpdates, 1);
    // From here the child must neither update nor complete, but the time set aside for it still
    // counts: the sequence ends at 1 s as planned.
    Destroy(doomed);
    host.Step(0.25f);
    host.Step(0.5f);
    EXPECT_EQ(doomedUpdates, 1);
    EXPECT_EQ(log, std::vector<std::string>{"seq done"});
    EXPECT_NEAR(t->position().x, 1, kEps);
}

// ---- control ----

TEST_F(TweenTest, KillOfATargetStopsItsTweensWithoutCompletingThem) {
    GameObject* other = GameObject::Create("other");
    DOMoveX(t, 1, 1.0f).OnComplete(Note("x"));
    DOScale(t, 3.0f, 1.0f).OnComplete(Note("s"));
    DOMoveX(other->transform(), 1, 1.0f).OnComplete(Note("other"));
    host.Step(0.5f);
    // Read rather than worked out, because these tweens use the default ease.
    const float x = t->position().x;
    // Both the move and the scale act on this transform, hence 2. The other object's tween is left
    // alone and completes in the next step.
    EXPECT_EQ(Tween::Kill(t), 2);
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_TRUE(Tween::IsTweening(other->transform()));
    host.Step(1.0f);
    EXPECT_FLOAT_EQ(t->position().x, x);
    EXPECT_EQ(log, std::vector<std::string>{"other"});
}

TEST_F(TweenTest, KillWithCompleteWritesTheEndAndCallsBackOnce) {
    Tween tw = DOMoveX(t, 5, 1.0f).OnComplete(Note("done"));
    host.Step(0.25f);
    // Completes on the spot, outside a step: the end value and the callback are there as soon as
    // the call returns, and the later step must not repeat either.
    Tween::Kill(t, true);
    EXPECT_FLOAT_EQ(t->position().x, 5);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_FALSE(tw.IsActive());
    host.Step(1.0f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, KillAllStopsTweensSequencesAndDelayedCalls) {
    DOMoveX(t, 1, 1.0f).OnComplete(Note("tween"));
    Tween::DelayedCall(0.5f, Note("real call"));
    Tween::DelayedCall(0.5f, Note("game call"), false);
    Sequence::Create().AppendInterval(0.2f).AppendCallback(Note("seq cb"));
    host.Step(0.1f);
    // The move, the two delayed calls and the sequence make four; the interval and callback inside
    // the sequence are not counted on their own.
    EXPECT_EQ(Tween::KillAll(), 4);
    EXPECT_EQ(Tween::TotalActive(), 0);
    host.Step(1.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, IsTweeningSeesRunningAndPausedTweensButNotFinishedOnes) {
    EXPECT_FALSE(Tween::IsTweening(t));
    // With auto-kill off the tween still exists after it completes, so the last check shows that a
    // finished tween does not count merely because its handle is alive.
    Tween tw = DOMoveX(t, 1, 0.5f).SetAutoKill(false);
    EXPECT_TRUE(Tween::IsTweening(t));
    tw.Pause();
    EXPECT_TRUE(Tween::IsTweening(t));
    // With true as the second argument only playing tweens count, so the paused one drops out.
    EXPECT_FALSE(Tween::IsTweening(t, true));
    tw.Play();
    host.Step(0.5f);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(Tween::IsTweening(t));
}

// Idle tweens leave the frame's walk; played again, each takes its old turn among the others.
TEST_F(TweenTest, APausedTweenPlayedAgainKeepsItsTurnAmongTheOthers) {
    // The moves write the same axis, which does no harm: only the order of the names matters. At
    // ten seconds each, none completes during the test.
    auto make = [&](const char* name) {
        return DOMoveX(t, 1, 10.0f).SetEase(Ease::Linear).SetAutoKill(false).OnUpdate(Note(name));
    };
    make("a");
    Tween b = make("b");
    make("c");
    b.Pause();
    host.Step(0.1f);
    host.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a", "c"}));
    log.clear();
    b.Play();
    host.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    // Rewound and restarted, likewise.
    b.Rewind();
    host.Step(0.1f);
    b.Restart();
    host.Step(0.1f);
    // Two frames are logged here: the rewound tween sits out the first, then takes its old place
    // in the middle once restarted.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a", "b", "c"}));
}

TEST_F(TweenTest, ATweenPlayedFromAnotherTweensCallbackRunsThisFrameOnlyIfItsTurnIsStillAhead) {
    // Declared before the tweens exist so that the callbacks can hold references to them and play
    // one another. The turns follow the order of creation, and the two flags choose which callback
    // wakes which tween.
    Tween first, last;
    bool wakeLast = false, wakeFirst = false;
    first = DOMoveX(t, 1, 10.0f).SetAutoKill(false).OnUpdate([&] {
        log.push_back("first");
        if (wakeLast) last.Play();
    });
    DOMoveY(t, 1, 10.0f).SetAutoKill(false).OnUpdate([&] {
        log.push_back("middle");
        if (wakeFirst) first.Play();
    });
    last = DOMoveZ(t, 1, 10.0f).SetAutoKill(false).OnUpdate(Note("last"));
    last.Pause();
    // A frame with the last tween paused, so that it is already out of the walk when it is woken;
    // the first one gets the same treatment below.
    host.Step(0.1f);
    log.clear();
    wakeLast = true;
    host.Step(0.1f);  // its turn comes after the tween that plays it
    EXPECT_EQ(log, (std::vector<std::string>{"first", "middle", "last"}));
    wakeLast = false;
    first.Pause();
    host.Step(0.1f);
    log.clear();
    wakeFirst = true;
    host.Step(0.1f);  // its turn has passed: it runs from the next frame
    EXPECT_EQ(log, (std::vector<std::string>{"middle", "last"}));
    log.clear();
    wakeFirst = false;
    host.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "middle", "last"}));
}

TEST_F(TweenTest, PausePlayRestartRewindComplete) {
    int starts = 0, completes = 0;
    Tween tw = DOMoveX(t, 4, 1.0f)
                   .SetEase(Ease::Linear)
                   .SetDelay(0.25f)
                   .SetAutoKill(false)
                   .OnStart([&] { ++starts; })
                   .OnComplete([&] { ++completes; });
    host.Step(0.5f);
    // Half a second less the 0.25 s delay leaves a quarter of the move from 0 to 4, so x is 1. The
    // pause then holds it there, and 0.25 s more after Play makes it 2.
    EXPECT_NEAR(t->position().x, 1, kEps);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    host.Step(0.5f);
    EXPECT_NEAR(t->position().x, 1, kEps);
    tw.Play();
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 2, kEps);

    tw.Restart();  // back to the start, delay included
    EXPECT_FLOAT_EQ(t->position().x, 0);
    // Spent wholly on the repeated delay, so x stays at 0; the next half second is all movement.
    host.Step(0.25f);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    host.Step(0.5f);
    EXPECT_NEAR(t->position().x, 2, kEps);

    // Writes the start like Restart does, but leaves the tween stopped, so the step that follows
    // moves nothing.
    tw.Rewind();
    EXPECT_FLOAT_EQ(t->position().x, 0);
    EXPECT_FALSE(tw.IsPlaying());
    host.Step(0.5f);
    EXPECT_FLOAT_EQ(t->position().x, 0);

    // Works on the stopped tween too: it writes the end and calls back without waiting for a step.
    tw.Complete();
    EXPECT_FLOAT_EQ(t->position().x, 4);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(starts, 1);  // a restart does not start it again
    tw.Play();             // complete: stays complete
    host.Step(0.5f);
    EXPECT_EQ(completes, 1);
    tw.Restart();
    // The delay of 0.25 s plus the full second. A restart makes a completed tween complete once
    // more.
    host.Step(1.25f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, ControlByIdReachesTopLevelTweensWithThatId) {
    GameObject* b = GameObject::Create("b");
    Tween a1 = DOMoveX(t, 1, 1.0f).SetId("Open").SetEase(Ease::Linear).SetAutoKill(false);
    Tween a2 = DOMoveX(b->transform(), 1, 1.0f).SetId("Close").SetEase(Ease::Linear);
    host.Step(0.5f);
    // The calls by id return how many tweens they reached. The other id keeps running meanwhile.
    EXPECT_EQ(Tween::Pause("Open"), 1);
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 0.5f, kEps);
    EXPECT_EQ(Tween::Play("Open"), 1);
    EXPECT_EQ(Tween::Restart("Open"), 1);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    // At 0.75 of its 1 s this tween is still running, so there is one to kill.
    EXPECT_EQ(Tween::Kill("Close"), 1);
    EXPECT_FALSE(a2.IsActive());
    EXPECT_TRUE(a1.IsPlaying());
}

TEST_F(TweenTest, HandlesOfEndedTweensAreInertEvenWhenTheirSlotIsReused) {
    Tween old = DOMoveX(t, 1, 0.1f);
    host.Step(0.2f);
    EXPECT_FALSE(old.IsActive());
    Tween fresh = DOMoveX(t, 5, 1.0f).SetEase(Ease::Linear);
    EXPECT_EQ(fresh.slot(), old.slot());  // the pooled slot came back
    // The old handle and the new one name the same slot, so the slot alone cannot tell them apart.
    // None of these calls may touch the new tween, and the chained settings must be harmless as
    // well.
    old.Kill();
    old.Pause();
    old.Complete();
    old.SetLoops(3).SetDelay(9);
    EXPECT_TRUE(fresh.IsPlaying());
    host.Step(0.5f);
    // The first tween left x at 1, so the new one runs from 1 to 5 and stands at 3 halfway.
    EXPECT_NEAR(t->position().x, 1 + 4 * 0.5f, kEps);
    EXPECT_FLOAT_EQ(old.Elapsed(), 0);
    // A handle that was never given a tween behaves like one whose tween has ended.
    Tween none;
    none.Restart();
    EXPECT_FALSE(none.IsActive());
}

// ---- destroyed targets ----

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWritingAndNeverCallsBack) {
    int updates = 0;
    DOMoveX(t, 1, 1.0f).OnUpdate([&] { ++updates; }).OnComplete(Note("complete"));
    host.Step(0.25f);
    EXPECT_EQ(updates, 1);
    Destroy(go);  // due now, deleted at the end of the frame
    host.Step(0.25f);
    host.Step(1.0f);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(log.empty());
    // The tween is removed altogether, not just kept from writing.
    EXPECT_EQ(Tween::TotalActive(), 0);
}

TEST_F(TweenTest, AnOwnedFloatOrDelayedCallDiesWithItsOwnerInTheSameFrame) {
    struct Owner : Component {
        float value = 0;
        int writes = 0;
        bool destroySelf = false;
        void Update() override {
            if (destroySelf) Destroy(this);
        }
    };
    auto* o = go->AddComponent<Owner>();
    // The setter writes through a plain pointer. Passing the component as the owner too is what
    // ends the tween before that pointer goes stale.
    Tween::Float(o, 0, 1, 1.0f, [o](float v) {
        o->value = v;
        ++o->writes;
    });
    Tween::DelayedCall(o, 0.3f, Note("owned call"));
    host.Step(0.25f);
    EXPECT_EQ(o->writes, 1);
    o->destroySelf = true;  // due for destruction before the tweens run this frame
    // This step reaches 0.5 s, so the call at 0.3 s would come due in the very frame in which its
    // owner is destroyed.
    host.Step(0.25f);
    host.Step(0.25f);
    // The component is deleted by now and its write count can no longer be read, so the log is the
    // evidence.
    EXPECT_TRUE(log.empty());
}

// ---- re-entrancy ----

TEST_F(TweenTest, ACallbackThatKillsAllStopsTheRestOfTheWalk) {
    GameObject* b = GameObject::Create("b");
    // Both moves are due in the same step and this one has the earlier turn, so everything is
    // killed while the walk is still on its way to the second.
    DOMoveX(t, 1, 0.5f).OnComplete([&] {
        log.push_back("first done");
        Tween::KillAll();
    });
    DOMoveX(b->transform(), 1, 0.5f).OnComplete(Note("second done"));
    Tween::DelayedCall(0.75f, Note("late call"));
    host.Step(0.5f);
    host.Step(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"first done"});
    // The second move lost its turn in that step: its end was not written, just as its completion
    // was not called.
    EXPECT_LT(b->transform()->position().x, 1);
}

TEST_F(TweenTest, CallbacksMayStartRestartOrKillTweens) {
    // A chain: each completion starts the next, as the coin icons and the hub walk-in do.
    DOScale(t, 2.0f, 0.5f).OnComplete([&] {
        log.push_back("scaled");
        DOMoveX(t, 3, 0.5f).SetEase(Ease::Linear).OnComplete(Note("moved"));
    });
    host.Step(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"scaled"});
    EXPECT_FLOAT_EQ(t->position().x, 0);  // the new tween runs from the next walk
    host.Step(0.25f);
    EXPECT_NEAR(t->position().x, 1.5f, kEps);
    host.Step(0.25f);
    EXPECT_EQ(log.back(), "moved");

    // Restarting itself from its completion keeps it alive.
    int laps = 0;
    Tween self;
    self = DOMoveY(t, 1, 0.25f).OnComplete([&] {
        // Restarts on the first two completions and not on the third, after which the tween is
        // killed as usual. The loop below makes two steps more than needed to show that no fourth
        // lap follows.
        if (++laps < 3) self.Restart();
    });
    for (int i = 0; i < 5; ++i) host.Step(0.25f);
    EXPECT_EQ(laps, 3);
    EXPECT_FALSE(self.IsActive());

    // Killing itself from its update.
    int updates = 0;
    Tween k;
    k = DOMoveZ(t, 1, 1.0f).OnUpdate([&] {
        ++updates;
        // The completing write calls this same update again, so Kill is entered a second time from
        // inside itself. The inner call has to do nothing, or the two would call each other
        // without end.
        k.Kill(true);  // completes in its own update: one completion, then gone
    }).OnComplete(Note("k complete"));
    host.Step(0.25f);
    host.Step(0.25f);
    EXPECT_EQ(updates, 2);  // the update of the completing write, inside Kill(true)
    EXPECT_EQ(log.back(), "k complete");
    EXPECT_FLOAT_EQ(t->position().z, 1);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheWalkGoesOn) {
    LogCapture capture;
    GameObject* b = GameObject::Create("b");
    // Made first, so it throws before the second tween has had its turn in the same step.
    DOMoveX(t, 1, 0.25f).OnComplete([] { throw MissingReferenceError("gone"); });
    DOMoveX(b->transform(), 1, 0.25f).OnComplete(Note("second"));
    host.Step(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"second"});
    EXPECT_FALSE(capture.lines().empty());
}

TEST_F(TweenTest, TheFirstTweenOfAWorldMayBeMadeInsideAFixedStepHook) {
    // A trigger callback (delivered from the physics hook) that starts the world's first tween.
    bool made = false;
    host.world().AddHook(Phase::Physics, [&] {
        // The hook runs on each physics step; the flag keeps it from making another jump every
        // time.
        if (made) return;
        made = true;
        DOJump(t, {0, 0, 5}, 3, 1, 0.35f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed, true);
        log.push_back("made");  // the hook still reads its own captures after adding hooks
    });
    // Half a second, enough for the 0.35 s jump even though it starts in the middle of a step.
    host.RunFrames(30);
    EXPECT_EQ(log, std::vector<std::string>{"made"});
    EXPECT_NEAR(t->position().z, 5, kEps);
}

// Does without the fixture, which would hold a host of its own, because two worlds have to follow
// one another here.
TEST(TweenWorlds, HandlesFromAnEarlierWorldAreDead) {
    Tween old;
    {
        Host host;
        old = DOMoveX(GameObject::Create("a")->transform(), 1, 10.0f);
        EXPECT_TRUE(old.IsActive());
    }
    Host host;
    Tween fresh = DOMoveX(GameObject::Create("b")->transform(), 1, 10.0f);
    // The new world hands out the same slot, so a handle must also know which tween it was made
    // for, even across worlds.
    EXPECT_EQ(fresh.slot(), old.slot());
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
}

// ---- tween components ----

struct FakeImage : Component {
    Color color = Color::white();
};

struct TweenAnimationTest : TweenTest {
    // Adds a component that lasts half a second with a linear ease. The fields are filled in
    // before Start has run, and a test may still change further ones until its first step.
    TweenAnimation* Add(GameObject* g, std::string id, TweenAnimationType type, Vector3 end, bool autoPlay = false) {
        auto* a = g->AddComponent<TweenAnimation>();
        a->id = std::move(id);
        a->animationType = type;
        a->endValueV3 = end;
        a->duration = 0.5f;
        a->ease = Ease::Linear;
        a->autoPlay = autoPlay;
        return a;
    }
};

TEST_F(TweenAnimationTest, AutoPlayStartsAtStartOthersWaitForARestart) {
    Add(go, "Pop", TweenAnimationType::Scale, {2, 2, 2}, true);
    GameObject* idle = GameObject::Create("idle");
    // Has the same id as the first, so the flag alone decides which of them plays.
    Add(idle, "Pop", TweenAnimationType::Scale, {3, 3, 3});
    host.Step(0.25f);
    EXPECT_NEAR(t->localScale().x, 1.5f, kEps);
    EXPECT_FLOAT_EQ(idle->transform()->localScale().x, 1);
}

TEST_F(TweenAnimationTest, RestartByIdReachesOnlyThatIdOnThatObject) {
    auto* pop = Add(go, "Pop", TweenAnimationType::Scale, {2, 2, 2});
    Add(go, "Spin", TweenAnimationType::LocalRotate, {0, 90, 0});
    GameObject* other = GameObject::Create("other");
    Add(other, "Pop", TweenAnimationType::Scale, {4, 4, 4});
    host.Step(0.1f);  // Start made the paused tweens
    // Two near misses must stay still: the same object with another id, and another object with
    // the same id. A tween of 0.5 s is halfway after the next step, at 1.5.
    pop->DORestartById("Pop");
    host.Step(0.25f);
    EXPECT_NEAR(t->localScale().x, 1.5f, kEps);
    EXPECT_NEAR(t->localEulerAngles().y, 0, 1e-3);
    EXPECT_FLOAT_EQ(other->transform()->localScale().x, 1);
}

TEST_F(TweenAnimationTest, RestartAllByIdReachesEveryComponentWithThatId) {
    Add(go, "Open", TweenAnimationType::LocalMove, {0, 2, 0});
    GameObject* other = GameObject::Create("other");
    Add(other, "Open", TweenAnimationType::LocalMove, {0, 4, 0});
    Add(other, "Close", TweenAnimationType::LocalMove, {0, -4, 0});
    // A static call, so it is not tied to one object: it finds both components and leaves the one
    // with the other id alone.
    EXPECT_EQ(TweenAnimation::RestartAllById("Open"), 2);  // before Start: made on demand
    host.Step(0.5f);
    EXPECT_NEAR(t->localPosition().y, 2, kEps);
    EXPECT_NEAR(other->transform()->localPosition().y, 4, kEps);
}

TEST_F(TweenAnimationTest, DORestartReplaysEveryTweenOfTheObjectFromItsFirstStart) {
    auto* a = Add(go, "", TweenAnimationType::Scale, {2, 2, 2});
    Add(go, "", TweenAnimationType::LocalMove, {1, 0, 0});
    a->isRelative = true;  // grows by 2 from where it first started
    int completes = 0;
    a->onComplete.AddListener([&] { ++completes; });
    host.Step(0.1f);
    // Called on one component, it replays the move of the other component on this object as well.
    a->DORestart();
    host.Step(0.5f);
    EXPECT_NEAR(t->localScale().x, 3, kEps);
    EXPECT_NEAR(t->localPosition().x, 1, kEps);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(a->tween().IsComplete());  // kept for the next restart
    a->DORestart();
    // The kept tween goes back to the scale of 1 it first started from. Counting from the present
    // 3 instead, the relative growth would end at 5.
    EXPECT_FLOAT_EQ(t->localScale().x, 1);
    host.Step(0.25f);
    EXPECT_NEAR(t->localPosition().x, 0.5f, kEps);
    EXPECT_NEAR(t->localScale().x, 2, kEps);
    host.Step(0.25f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenAnimationTest, AnAutoKilledComponentTweenIsMadeAgainFromTheValuesOfTheRestart) {
    auto* a = Add(go, "Pop", TweenAnimationType::Scale, {1, 1, 1});
    a->isRelative = true;
    // With auto-kill on no tween is left to rewind, so the second restart makes a new one from the
    // current scale: 1 + 1 = 2 the first time, then 2 + 1 = 3.
    a->autoKill = true;
    a->DORestartById("Pop");
    host.Step(0.5f);
    EXPECT_FALSE(a->tween().IsActive());
    a->DORestartById("Pop");
    host.Step(0.5f);
    EXPECT_NEAR(t->localScale().x, 3, kEps);
}

TEST_F(TweenAnimationTest, RewindPauseAndPlay) {
    auto* a = Add(go, "Hit", TweenAnimationType::LocalMove, {2, 0, 0}, true);
    a->autoKill = false;
    host.Step(0.25f);
    EXPECT_NEAR(t->localPosition().x, 1, kEps);
    a->DOPause();
    host.Step(0.25f);
    EXPECT_NEAR(t->localPosition().x, 1, kEps);
    a->DOPlay();
    // The paused step does not count: 0.25 + 0.125 s are three quarters of the duration, so x is
    // 1.5 of 2.
    host.Step(0.125f);
    EXPECT_NEAR(t->localPosition().x, 1.5f, kEps);
    a->DORewind();
    EXPECT_FLOAT_EQ(t->localPosition().x, 0);
    host.Step(0.25f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0);
    // Sets the rewound tween going again from its start; the half second that follows is its whole
    // length.
    a->DOPlayForward();
    host.Step(0.5f);
    EXPECT_NEAR(t->localPosition().x, 2, kEps);
}

TEST_F(TweenAnimationTest, ItsTweenIsFoundByTheObjectAndDiesWithTheComponent) {
    auto* a = Add(go, "Pop", TweenAnimationType::Scale, {2, 2, 2}, true);
    host.Step(0.1f);
    EXPECT_TRUE(Tween::IsTweening(go));
    // Destroys the component alone. The object it scaled lives on, and its scale must stay as the
    // tween left it.
    Destroy(a);
    host.Step(0.1f);
    EXPECT_FALSE(Tween::IsTweening(go));
    const float s = t->localScale().x;
    host.Step(0.3f);
    EXPECT_FLOAT_EQ(t->localScale().x, s);
}

TEST_F(TweenAnimationTest, RegisteredBuildersDriveOtherKinds) {
    // The registry belongs to the process, not to one component, so clearing a kind takes it away
    // from whoever asks next.
    TweenAnimation::RegisterBuilder(TweenAnimationType::Fade, nullptr);  // the host registers the UI kinds
    LogCapture capture;
    auto* img = go->AddComponent<FakeImage>();
    auto* fade = Add(go, "in", TweenAnimationType::Fade, {});
    fade->endValueFloat = 0.25f;
    host.Step(0.1f);
    EXPECT_FALSE(capture.lines().empty());  // nothing registered yet: warned, no tween

    TweenAnimation::RegisterBuilder(TweenAnimationType::Fade, [](TweenAnimation& a) -> Tween {
        auto* image = a.GetComponent<FakeImage>();
        // A builder may decline by returning an empty handle.
        if (!image) return {};
        // The image is passed as the owner beside the getter and setter, which hold it by plain
        // pointer, so the fade ends with the image and not only with the component that made it.
        return Tween::To(image, [image] { return image->color.a; },
                         [image](float v) { image->color.a = v; }, a.endValueFloat, a.duration);
    });
    // Start could make no tween for lack of a builder, so this restart makes one now with the new
    // builder.
    fade->DORestartById("in");
    host.Step(0.25f);
    // From an alpha of 1 down to 0.25 is 0.75, and half the time has passed: 1 - 0.375 = 0.625.
    EXPECT_NEAR(img->color.a, 1 - 0.75f * 0.5f, kEps);
    // Destroying the widget alone ends the fade quietly.
    Destroy(img);
    host.Step(0.1f);
    EXPECT_FALSE(fade->tween().IsActive());
    // Registers the UI kinds again, so the builder for the fake image does not stay behind for
    // later tests.
    RegisterUiTweenKinds();
}

}  // namespace
