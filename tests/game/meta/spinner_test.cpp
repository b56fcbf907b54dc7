/*
 * Drives the lucky spinner panel through a whole run: a seeded draw of duration and speed, the
 * turn along the curve, the snap to a multiple of 45 degrees, the search for the segment under the
 * head, the result one real second later and the payout. SpinnerFixture opens the panel, fixes its
 * spin and reads its state; SpinnerTest adds a plain host, and SpinnerAdTest combines the fixture
 * with the ad layer. Prepare must run before OpenSpinner, which looks up the template that Prepare
 * registers. Expected prizes are worked out from the wheel's angle, independently of the spinner's
 * own detection.
 */
#include "game/meta/spinner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game/core/services/ad_layer_fixture.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"
#include "reward_test_support.hpp"

using namespace platform;
using Reward_Systems::Spinner_System::ShortestSignedAngle;
using Reward_Systems::Spinner_System::SnapTargetAngle;
using Reward_Systems::Spinner_System::Spinner;
using Reward_Systems::Spinner_System::SpinnerItem;

namespace {

constexpr int kSegments = 8;

// The wheel from the content templates, alone on the screen.
class SpinnerFixture {
public:
    Ref<Spinner> spinner;
    AudioSource* effects = nullptr;
    reward_test::PaidCoins paid;

    void Prepare() {
        paid.Catch();
        content::RegisterRewardPanelTemplates();
        effects = reward_test::MakeSoundService();
    }
    Spinner* OpenSpinner(Host& host) {
        GameObject* root = Instantiate(Templates::Find(content::kLuckySpinnerPanelPath));
        spinner = root->GetComponent<Spinner>();
        // One frame lets the new panel start up before a test touches it.
        host.Step();
        return spinner.get();
    }
    // Every spin lasts `duration` at `speed` times the curve.
    void FixSpin(float duration, float speed, AnimationCurve curve = AnimationCurve::Constant(0, 1, 1)) {
        // Setting both ends of each range to the same value leaves the random draw a single
        // outcome, so a test can count on exact times and angles.
        spinner->minSpinDuration = spinner->maxSpinDuration = duration;
        spinner->minInitialSpinSpeed = spinner->maxInitialSpinSpeed = speed;
        spinner->spinSpeedCurve = std::move(curve);
    }
    Transform* Wheel() const { return spinner->wheelTransform->transform(); }
    float Angle() const { return Wheel()->eulerAngles().z; }
    SpinnerItem* Segment(int i) const {
        return Wheel()->Find("Segment" + std::to_string(i))->gameObject()->GetComponent<SpinnerItem>();
    }
    // The segment that points at the head when the wheel stands at `degrees` (a multiple of
    // 45): the wheel turns counter-clockwise for positive angles, so the spoke that reaches the
    // top is the one set that far clockwise of it.
    int SegmentAt(float degrees) const {
        // Rounding absorbs small float errors in the angle. At 90 degrees there are 2 steps, and
        // -2 % 8 is -2 in C++, so 8 is added to give segment 6; the last remainder turns 8 back
        // into 0 for a wheel at rest.
        const int steps = static_cast<int>(std::lround(degrees / 45.0f));
        return ((-steps) % kSegments + kSegments) % kSegments;
    }
    bool ResultShown() const { return spinner->resultHolderPanel->activeSelf(); }
    AudioSource* Source(const char* name) const {
        return spinner->transform()->Find(std::string("Sounds/") + name)->gameObject()->GetComponent<AudioSource>();
    }
    bool ButtonOn() const { return spinner->spinButton->interactable; }
};

class SpinnerTest : public ::testing::Test, public SpinnerFixture {
protected:
    Host host;
    LogCapture log;
    void SetUp() override { Prepare(); }

    // Spins and runs until the result shows (or gives up after 10 s).
    bool SpinToResult() {
        spinner->StartSpin();
        // At 60 frames a second this covers the longest run: 6 s of spin, 0.2 s of snap and the 1
        // s wait for the result.
        return host.RunUntil([&] { return ResultShown(); }, 600);
    }
};

// fmod keeps the sign of its argument, hence the second pass: -10 becomes 350, while 10 becomes
// 370 and then 10 again.
float Mod360(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

}  // namespace

TEST(SpinnerAngleTest, SnapsToTheNearestMultipleOf45WithHalvesToTheEvenOne) {
    struct Case {
        float from, to;
    } cases[] = {{0, 0},     {10, 0},     {22.4f, 0},  {22.5f, 0},   {22.6f, 45}, {30, 45},
                 {67.5f, 90}, {112.5f, 90}, {157.5f, 180}, {200, 180}, {350, 360}, {359.9f, 360}};
    // 22.5 is half a step and goes down to 0, 67.5 is 1.5 steps and goes up to 90, and 112.5 is
    // 2.5 steps and comes down to 90. The target is not wrapped: 350 gives 360, not 0.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SnapTargetAngle(c.from), c.to) << c.from;
}

TEST(SpinnerAngleTest, TheSnapTakesTheShortWayRound) {
    struct Case {
        float from, to, turn;
    } cases[] = {{350, 360, 10}, {10, 0, -10}, {30, 45, 15}, {359, 0, 1}, {1, 360, -1}, {100, 90, -10}, {0, 180, 180}};
    // From 1 to 360 the plain difference is 359, which comes out as a turn of -1. A difference of
    // exactly 180 keeps its positive sign.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ShortestSignedAngle(c.from, c.to), c.turn) << c.from << " -> " << c.to;
}

TEST_F(SpinnerTest, TheSegmentUnderTheHeadWinsAtEveryStoppingAngle) {
    OpenSpinner(host);
    for (int k = 0; k < kSegments; ++k) {
        SCOPED_TRACE(k);
        // Places the wheel by hand and calls the detection directly, so each of the eight stops is
        // tried without a spin.
        Wheel()->SetEulerAngles({0, 0, 45.0f * static_cast<float>(k)});
        spinner->DetectSpriteUnderHead();
        ASSERT_TRUE(host.RunUntil([&] { return ResultShown(); }, 120));
        SpinnerItem* expected = Segment(SegmentAt(45.0f * static_cast<float>(k)));
        EXPECT_EQ(spinner->winningItem.get(), expected);
        EXPECT_EQ(spinner->displayResultText->text, "YOU GOT " + std::to_string(expected->count));
        EXPECT_EQ(spinner->displayResultIcon->sprite, expected->GetComponent<Image>()->sprite);
        // Hides the result again; otherwise the wait for the next angle would succeed at once on
        // the old one.
        spinner->CloseResultPanel();
    }
    // The map is one to one: eight angles, eight different prizes.
    std::set<int> counts;
    for (int k = 0; k < kSegments; ++k) counts.insert(Segment(SegmentAt(45.0f * static_cast<float>(k)))->count);
    // Eight different counts also mean that a matching count is enough to tell one prize from
    // another.
    EXPECT_EQ(counts.size(), 8u);
}

TEST_F(SpinnerTest, AConstantCurveAt360TurnsTheWheel360DegreesASecond) {
    OpenSpinner(host);
    FixSpin(2.0f, 360.0f);
    spinner->StartSpin();
    // Time and angle are both read after StartSpin, which already turns the wheel by a first
    // frame; that frame must not count.
    const double t0 = Time::time;
    float turned = 0, last = Angle();
    // The small margin keeps rounding in the summed time from adding one more frame of 6 degrees,
    // far beyond the tolerance.
    while (Time::time - t0 < 0.5 - 1e-6) {
        host.Step();
        // The difference is taken modulo 360, so a step from 354 to 0 adds 6 and not -354.
        turned += Mod360(Angle() - last);
        last = Angle();
    }
    EXPECT_NEAR(turned, 180.0f, 0.1f);
}

TEST_F(SpinnerTest, ASpinLastsItsDurationPlusTheSnapAndStopsOnAMultipleOf45) {
    OpenSpinner(host);
    FixSpin(3.0f, 250.0f, AnimationCurve::EaseInOut(0, 1, 1, 0));
    const double t0 = Time::time;
    spinner->StartSpin();
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_FALSE(ButtonOn());
    ASSERT_TRUE(host.RunUntil([&] { return !spinner->isSpinning(); }, 600));
    // 3 s of spin and 0.2 s of snap, with two and a half frames of tolerance for steps that end
    // between frames.
    EXPECT_NEAR(Time::time - t0, 3.2, 2.5 / 60.0);
    const float a = Angle();
    // An angle that is already a multiple of 45 is its own snap target, so no particular stop has
    // to be known.
    EXPECT_NEAR(a, SnapTargetAngle(a), 0.01f);
    EXPECT_FALSE(ButtonOn()) << "only a reset gives the button back";
    EXPECT_FALSE(spinner->isBlinking);
}

TEST_F(SpinnerTest, DurationAndStartSpeedAreUniformDrawsFromTheSeed) {
    OpenSpinner(host);
    // The minima start above the possible range and the maxima below it, so the first draw
    // replaces them all.
    float minD = 100, maxD = 0, minS = 1e6f, maxS = 0;
    double sumD = 0, sumS = 0;
    constexpr int kSeeds = 400;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        Random::InitState(seed);
        spinner->StartSpin();
        minD = std::min(minD, spinner->spinDuration());
        maxD = std::max(maxD, spinner->spinDuration());
        minS = std::min(minS, spinner->initialSpinSpeed());
        maxS = std::max(maxS, spinner->initialSpinSpeed());
        sumD += spinner->spinDuration();
        sumS += spinner->initialSpinSpeed();
        // StartSpin is ignored while a spin runs, so each one is reset before the next seed. No
        // frame is needed, as the draws are made inside StartSpin.
        spinner->ResetSpinner();
    }
    EXPECT_GE(minD, 2.0f);
    EXPECT_LE(maxD, 6.0f);
    EXPECT_GE(minS, 200.0f);
    EXPECT_LE(maxS, 600.0f);
    // These bounds check that the draws reach both ends of the range. The means then have to lie
    // near the middles, 4 s and 400 degrees a second, as an even spread gives.
    EXPECT_LT(minD, 2.1f);
    EXPECT_GT(maxD, 5.9f);
    EXPECT_NEAR(sumD / kSeeds, 4.0, 0.2);
    EXPECT_NEAR(sumS / kSeeds, 400.0, 20.0);

    Random::InitState(77);
    spinner->StartSpin();
    const float d = spinner->spinDuration(), s = spinner->initialSpinSpeed();
    spinner->ResetSpinner();
    Random::InitState(77);
    spinner->StartSpin();
    // Exact comparison is intended: the same seed must repeat the same two draws bit for bit.
    EXPECT_EQ(spinner->spinDuration(), d);
    EXPECT_EQ(spinner->initialSpinSpeed(), s);
}

TEST_F(SpinnerTest, SeededSpinsPayThePrizeTheWheelStopsOn) {
    OpenSpinner(host);
    std::set<int> prizes;
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        ASSERT_TRUE(SpinToResult());
        // Taken from the angle where the wheel stands, so a detection that picked a neighbouring
        // segment would show.
        SpinnerItem* expected = Segment(SegmentAt(Angle()));
        ASSERT_EQ(spinner->winningItem.get(), expected);
        prizes.insert(expected->count);

        // Drops the payments of earlier seeds, so the next check sees this prize alone.
        paid.amounts.clear();
        spinner->GiveNormalReward();
        EXPECT_EQ(paid.amounts, std::vector<int>{expected->count});
        EXPECT_FALSE(spinner->gameObject()->activeSelf());
        // Taking the prize switched the panel off; it is brought back and given a frame before the
        // next seed.
        spinner->gameObject()->SetActive(true);
        host.Step();
    }
    EXPECT_GE(prizes.size(), 4u) << "different seeds stop on different segments";

    // The same seed stops on the same segment.
    Random::InitState(5);
    ASSERT_TRUE(SpinToResult());
    const SpinnerItem* first = spinner->winningItem.get();
    // Closing returns the wheel to 0. The stop depends on the starting angle as well as on the
    // draws, so both spins have to begin at the same place.
    spinner->CloseResultPanel();
    Random::InitState(5);
    ASSERT_TRUE(SpinToResult());
    EXPECT_EQ(spinner->winningItem.get(), first);
}

TEST_F(SpinnerTest, TakingThePrizePaysItOnceAndClosesTheSpinner) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    ASSERT_TRUE(SpinToResult());
    const int count = spinner->winningItem->count;
    spinner->GiveNormalReward();
    EXPECT_EQ(paid.amounts, std::vector<int>{count});
    EXPECT_TRUE(log.contains("GIVE NORMAL"));
    EXPECT_EQ(reward_test::CashSounds(effects), 1);
    EXPECT_FALSE(spinner->gameObject()->activeSelf());

    // Nothing here calls a reset: opening the panel again must find the result hidden, the button
    // on and the wheel at 0.
    spinner->gameObject()->SetActive(true);
    EXPECT_FALSE(ResultShown());
    EXPECT_TRUE(ButtonOn());
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
}

TEST_F(SpinnerTest, TheResultShowsOneRealSecondAfterTheSnap) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    spinner->StartSpin();
    ASSERT_TRUE(host.RunUntil([&] { return !spinner->isSpinning(); }, 600));
    // Read in unscaled time, because the wait for the result is counted in real seconds.
    const double snapped = Time::unscaledTime;
    // The detector sound belongs to the end of the snap; the result's own sound is checked after
    // the wait.
    EXPECT_EQ(Source("Detector")->playLog().size(), 1u);
    host.RunSeconds(0.9f);
    EXPECT_FALSE(ResultShown());
    ASSERT_TRUE(host.RunUntil([&] { return ResultShown(); }, 60));
    // One and a half frames of tolerance, as both moments are only seen at frame ends.
    EXPECT_NEAR(Time::unscaledTime - snapped, 1.0, 1.5 / 60.0);
    EXPECT_EQ(Source("ResultShow")->playLog().size(), 1u);
}

TEST_F(SpinnerTest, ClosingTheResultPaysNothingAndTheNextSpinStartsFromZero) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    ASSERT_TRUE(SpinToResult());
    spinner->CloseResultPanel();
    EXPECT_TRUE(paid.amounts.empty());
    EXPECT_FALSE(ResultShown());
    EXPECT_TRUE(ButtonOn());
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
    EXPECT_TRUE(spinner->gameObject()->activeSelf());

    spinner->StartSpin();
    // At 300 degrees a second one frame is 5 degrees. StartSpin makes that first turn itself, so
    // no step is run before the check.
    EXPECT_NEAR(Angle(), 300.0f / 60.0f, 0.01f);  // one frame from 0
}

TEST_F(SpinnerTest, TheSpinButtonDoesNothingWhileASpinRuns) {
    OpenSpinner(host);
    spinner->StartSpin();
    const float d = spinner->spinDuration(), s = spinner->initialSpinSpeed();
    // Half a second, well inside the shortest possible spin of 2 s.
    host.RunFrames(30);
    spinner->StartSpin();
    // Tries the button as well as the direct call, since each could start a second spin by its own
    // route.
    spinner->spinButton->Click();
    EXPECT_EQ(spinner->spinDuration(), d);
    EXPECT_EQ(spinner->initialSpinSpeed(), s);
    EXPECT_EQ(Source("SpinStart")->playLog().size(), 1u);
}

TEST_F(SpinnerTest, TheSpinButtonStartsASpin) {
    OpenSpinner(host);
    spinner->spinButton->Click();
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_FALSE(ButtonOn());
}

TEST_F(SpinnerTest, The75PercentMarkAndTheLoopLevelsAreTheSameEverySpin) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    AudioSource* loop = Source("SpinLoop");
    for (int spin = 1; spin <= 2; ++spin) {
        SCOPED_TRACE(spin);
        spinner->StartSpin();
        // The log holds the levels at the moment of playing, while loop->volume and loop->pitch go
        // on changing during the spin.
        const auto& play = loop->playLog().back();
        EXPECT_FLOAT_EQ(play.volume, 0.4f);  // half the configured 0.8
        EXPECT_FLOAT_EQ(play.pitch, 0.5f);
        float loudest = 0, highest = 0;
        while (spinner->isSpinning()) {
            host.Step();
            // The peaks are gathered frame by frame, because the levels have dropped again by the
            // time the result shows.
            loudest = std::max(loudest, loop->volume);
            highest = std::max(highest, loop->pitch);
        }
        EXPECT_NEAR(loudest, 0.8f, 0.01f);
        EXPECT_FLOAT_EQ(highest, 1.5f);
        // One entry per spin: the loop is started once and only its levels are changed.
        EXPECT_EQ(static_cast<int>(loop->playLog().size()), spin);
        ASSERT_TRUE(host.RunUntil([&] { return ResultShown(); }, 120));
        EXPECT_FLOAT_EQ(loop->volume, 0.0f) << "faded out";
        EXPECT_FLOAT_EQ(loop->pitch, 0.5f);
        EXPECT_FALSE(loop->isPlaying());
        spinner->CloseResultPanel();
    }
    int marks = 0;
    // Adds the comparison as 0 or 1, so the sum counts exact matches; two spins must leave two
    // marks.
    for (auto& line : log.lines()) marks += line.text == "Spin is 75% complete!";
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(Source("SpinEnd")->playLog().size(), 2u);
    EXPECT_EQ(Source("SpinStart")->playLog().size(), 2u);
}

TEST_F(SpinnerTest, LightsBlinkOnlyWhileSpinningAndEndFullyLit) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    spinner->StartSpin();
    // Halfway through the 2 s spin, when the blinking is surely under way.
    host.RunSeconds(1.0f);
    bool dimmed = false;
    // One dimmed light is enough, as the lights need not all be dim at the same moment.
    for (auto& light : spinner->lights) dimmed |= light->color.a < 0.99f;
    EXPECT_TRUE(dimmed);
    EXPECT_TRUE(spinner->isBlinking);
    ASSERT_TRUE(host.RunUntil([&] { return ResultShown(); }, 600));
    // Gives the lights a further second to return to full before each alpha is compared with 1.
    host.RunSeconds(1.0f);
    for (auto& light : spinner->lights) EXPECT_FLOAT_EQ(light->color.a, 1.0f);
    EXPECT_FALSE(spinner->isBlinking);
}

TEST_F(SpinnerTest, AHeadOverNoSegmentShowsNothingAndKeepsTheButtonOffUntilAReset) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    // Moves the head far from the wheel, so that the detection finds no segment under it.
    spinner->headRectTransform->anchoredPosition = {-500, -900};
    spinner->StartSpin();
    ASSERT_TRUE(host.RunUntil([&] { return !spinner->isSpinning(); }, 600));
    EXPECT_TRUE(log.contains("No spinner item detected under the head."));
    // Twice the usual wait for a result, so a late one would have appeared.
    host.RunSeconds(2.0f);
    EXPECT_FALSE(ResultShown());
    EXPECT_FALSE(ButtonOn());
    EXPECT_TRUE(paid.amounts.empty());
    // Closing serves as the reset even though no result was ever shown.
    spinner->CloseResultPanel();
    EXPECT_TRUE(ButtonOn());
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
}

TEST_F(SpinnerTest, ClosingTheSpinnerMidSpinResetsItAndNoLateResultAppears) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    spinner->StartSpin();
    host.RunSeconds(1.0f);
    spinner->CloseRewardSystem();
    EXPECT_FALSE(spinner->gameObject()->activeSelf());
    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_TRUE(ButtonOn());
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);

    spinner->gameObject()->SetActive(true);
    // The cut-off spin had about 1 s left, then 0.2 s of snap and 1 s of waiting. Five seconds
    // would bring out anything still running from it.
    host.RunSeconds(5.0f);
    EXPECT_FALSE(ResultShown());
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
}

TEST_F(SpinnerTest, DisablingThePanelDuringTheDetectionShowsNoResult) {
    OpenSpinner(host);
    FixSpin(2.0f, 300.0f);
    spinner->StartSpin();
    ASSERT_TRUE(host.RunUntil([&] { return !spinner->isSpinning(); }, 600));
    // Switched off and on without a frame between, during the one-second wait. The pending result
    // has to be dropped by the disabling itself.
    spinner->gameObject()->SetActive(false);
    spinner->gameObject()->SetActive(true);
    host.RunSeconds(2.0f);
    EXPECT_FALSE(ResultShown());
    EXPECT_TRUE(ButtonOn());
}

TEST_F(SpinnerTest, SegmentsShowTheirCounts) {
    OpenSpinner(host);
    for (int i = 0; i < kSegments; ++i) EXPECT_EQ(Segment(i)->countText->text, std::to_string(content::kSpinnerSegmentCounts[i]));
}

// ---- the ad-doubled prize ----

namespace {

class SpinnerAdTest : public ad_test::AdLayerTest, public SpinnerFixture {
protected:
    // The ad settings are applied before the spin and cannot be changed by the test afterwards, so
    // the planned answer is passed in here. On return the result panel is up.
    void Begin(platform::ads::AdServiceSettings settings = {}) {
        Settle(settings);
        Prepare();
        OpenSpinner(*host);
        FixSpin(2.0f, 300.0f);
        spinner->StartSpin();
        ASSERT_TRUE(host->RunUntil([&] { return ResultShown(); }, 600));
    }
};

}  // namespace

TEST_F(SpinnerAdTest, AWatchedAdPaysTwiceThePrizeAndClosesTheSpinner) {
    Begin();
    const int count = spinner->winningItem->count;
    spinner->GiveDoubleRewardAfterAd();
    // Nothing may be paid on the request itself; the coins come only after the ad has been
    // watched.
    EXPECT_TRUE(paid.amounts.empty());
    ASSERT_TRUE(host->RunUntil([&] { return !paid.amounts.empty(); }, 600));
    // A single payment of twice the count, not two payments of the count.
    EXPECT_EQ(paid.amounts, std::vector<int>{2 * count});
    EXPECT_EQ(reward_test::CashSounds(effects), 1);
    EXPECT_FALSE(spinner->gameObject()->activeSelf());
}

TEST_F(SpinnerAdTest, AnAdClosedEarlyPaysNothingAndTheResultStays) {
    platform::ads::AdServiceSettings early;
    early.userAnswer = platform::ads::FullScreenAnswer::CloseEarly;
    Begin(early);
    spinner->GiveDoubleRewardAfterAd();
    host->RunSeconds(3.0f);
    EXPECT_TRUE(paid.amounts.empty());
    EXPECT_TRUE(ResultShown());
    EXPECT_TRUE(spinner->gameObject()->activeSelf());
    // The early close used nothing up: the plain prize can still be taken, and at its single
    // value.
    spinner->GiveNormalReward();
    EXPECT_EQ(paid.amounts, std::vector<int>{spinner->winningItem->count});
}
