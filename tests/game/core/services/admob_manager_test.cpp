/*
 * Drives the advertising layer from boot to gameplay on simulated time and checks its log lines,
 * the calls that reach the ad service, the ads still alive and the rewards paid. Tests that need
 * ready ads call Settle, which boots, waits for the staggered loads and clears the log; tests of
 * the boot itself call Open and step on their own. Settings swapped in mid-test change how the
 * service answers from then on. Order is read from positions in the log, and waits are measured on
 * the unscaled clock.
 */
#include <gtest/gtest.h>

#include "ad_layer_fixture.hpp"
#include <chrono>
#include <functional>
#include <thread>

#include "platform/application.hpp"

using namespace platform;
using namespace platform::ads;
using ad_test::AdLayerTest;

// ---- full-screen requests ----

TEST_F(AdLayerTest, RewardedRequestWithNothingReadyWarnsHidesOverlayLoadsAndNeverPays) {
    AdServiceSettings s;
    s.fillRewarded = false;
    Settle(s);
    ASSERT_EQ(layer->rewardedAd(), nullptr);
    // Raised by hand, so the check below proves that the refused request takes an overlay down,
    // not just that it never raised one.
    overlay->SetActive(true);
    // Settle clears the log lines but not the service's call log, which already holds the boot's
    // own load, so only the difference counts.
    const int loadsBefore = CountCalls("Load Rewarded");
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] { ++paid; });

    EXPECT_TRUE(Has(LogLevel::Warning, "Rewarded ad not ready, loading new one..."));
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(CountCalls("Load Rewarded"), loadsBefore + 1);
    EXPECT_TRUE(Has(LogLevel::Info, "Loading rewarded ad."));
    host->RunSeconds(2.0f);
    EXPECT_TRUE(Has(LogLevel::Error, "Rewarded ad failed to load an ad with error : No fill."));
    EXPECT_EQ(paid, 0);
    // The refused request does not keep its callback, so an ad that lands later cannot pay for it.
    EXPECT_FALSE(layer->hasPendingRewardAction());
    // The launch may have shown an app-open ad, so the list need not be empty; it just must not
    // end in a rewarded ad.
    EXPECT_TRUE(service().ShownAds().empty() || service().ShownAds().back().format != AdFormat::Rewarded);
}

class EarnedReward : public AdLayerTest, public ::testing::WithParamInterface<float> {};

TEST_P(EarnedReward, PaysOnceThenLogsAndClearsTheFlagThreeRealSecondsAfterClose) {
    Settle();
    ASSERT_NE(layer->rewardedAd(), nullptr);
    // Set only after the boot, because the launch wait is summed in game time.
    Time::timeScale = GetParam();
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] {
        ++paid;
        Debug::Log("reward paid");
    });
    EXPECT_TRUE(overlay->activeSelf());
    // The in-progress flag is not raised by the request; it goes up when the overlay wait ends.
    EXPECT_FALSE(layer->isAdmobEvent);

    // The overlay stays up for 0.2 s of real time, whatever the time scale.
    const double asked = Time::unscaledTime;
    ASSERT_TRUE(host->RunUntil([&] { return Index("Showing rewarded ad.") >= 0; }, 100));
    // A wait can only end on a frame, so the measured time may miss 0.2 s by up to one frame of
    // 1/60 s, plus rounding.
    EXPECT_NEAR(Time::unscaledTime - asked, 0.2, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(layer->isAdmobEvent);

    ASSERT_TRUE(host->RunUntil([&] { return Index("Rewarded ad full screen content closed.") >= 0; }, 100));
    const double closed = Time::unscaledTime;
    EXPECT_EQ(paid, 1);
    const int callback = Index("reward paid");
    ASSERT_GE(callback, 0);
    // The caller's callback runs first and the layer's own reward line follows directly, with
    // nothing logged between them.
    EXPECT_EQ(Index("Rewarded ad granted a reward: 1 Reward"), callback + 1);
    EXPECT_FALSE(layer->hasPendingRewardAction());
    EXPECT_FALSE(overlay->activeSelf());
    // Settle emptied the log, so this line can only come from the reload after the show, not from
    // the boot.
    EXPECT_GE(Index("Loading rewarded ad."), 0);  // the close loads the next one
    EXPECT_LT(Index("Rewarded ad full screen content opened."), callback);

    EXPECT_TRUE(layer->isAdmobEvent);
    ASSERT_TRUE(host->RunUntil([&] { return !layer->isAdmobEvent; }, 1000));
    // Measured on the unscaled clock, so the flag must also clear with the time scale at 0; a wait
    // in game time would hang in the paused case.
    EXPECT_NEAR(Time::unscaledTime - closed, 3.0, 1.0 / 60 + 1e-6);
    // One more second gives a late second payment the chance to show up.
    host->RunSeconds(1.0f);
    EXPECT_EQ(paid, 1);
}

// GoogleTest allows only letters, digits and underscores in these names, so the scales are mapped
// to words.
INSTANTIATE_TEST_SUITE_P(AtTimeScale, EarnedReward, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param == 0 ? "Paused" : "Running"; });

TEST_F(AdLayerTest, TwoQuickRewardedRequestsWithOneAdPayOnlyTheSecond) {
    Settle();
    ASSERT_NE(layer->rewardedAd(), nullptr);
    int first = 0, second = 0;
    layer->ShowAdmobRewardedAd([&] { ++first; });
    // One frame later the first request is still inside its 0.2 s overlay wait, so the second
    // request replaces the pending callback before any ad has opened.
    host->Step();
    layer->ShowAdmobRewardedAd([&] { ++second; });
    host->RunSeconds(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Count("Showing rewarded ad."), 2);  // both waits end; only the first finds the ad showable
    int rewardedShows = 0;
    for (auto& shown : service().ShownAds()) rewardedShows += shown.format == AdFormat::Rewarded;
    EXPECT_EQ(rewardedShows, 1);
}

TEST_F(AdLayerTest, RewardedClosedEarlyPaysNothingAndStillReloads) {
    AdServiceSettings s;
    s.userAnswer = FullScreenAnswer::CloseEarly;
    Settle(s);
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    host->RunSeconds(1.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_GE(Index("Rewarded ad full screen content closed."), 0);
    // The boot's load line was cleared by Settle, so the single line here is the reload after the
    // close.
    EXPECT_EQ(Count("Loading rewarded ad."), 1);
    EXPECT_TRUE(layer->hasPendingRewardAction());  // kept, never called, until the next request
}

TEST_F(AdLayerTest, InterstitialThatFailsToOpenHidesOverlayAndKeepsTheFlagUntilALaterClose) {
    AdServiceSettings s;
    s.userAnswer = FullScreenAnswer::FailToOpen;
    Settle(s);
    ASSERT_NE(layer->interstitialAd(), nullptr);
    layer->ShowAdMOBINTERRIAL();
    EXPECT_TRUE(overlay->activeSelf());
    host->RunSeconds(0.5f);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(Has(LogLevel::Error,
                    "Interstitial ad failed to open full screen content with error : The ad failed to show full screen content."));
    EXPECT_NE(layer->interstitialAd(), nullptr);  // the failed ad stays until the next load
    // Longer than the 3 s that a close would need to clear the flag, so a flag still raised shows
    // that a failed open does not start that countdown.
    host->RunSeconds(5.0f);
    EXPECT_TRUE(layer->isAdmobEvent);

    // The next request finds the failed ad unshowable and loads a fresh one.
    log->clear();
    layer->ShowAdMOBINTERRIAL();
    EXPECT_TRUE(Has(LogLevel::Warning, "Interstitial ad not ready, loading new one..."));
    EXPECT_EQ(Index("Destroying interstitial ad.") + 1, Index("Loading interstitial ad."));

    // A later rewarded close starts the 3-second clear.
    AdServiceSettings closeNormally;
    // The rewarded ad was loaded while the settings still said to fail. Swapping them before the
    // show is enough, so the answer is taken when the ad is shown, not when it is loaded.
    service().SetSettings(closeNormally);
    layer->ShowAdmobRewardedAd([] {});
    host->RunSeconds(0.5f);
    EXPECT_TRUE(layer->isAdmobEvent);
    // The ad closed within the previous half second, so 3.5 s after the request the 3 s countdown
    // is over.
    host->RunSeconds(3.0f);
    EXPECT_FALSE(layer->isAdmobEvent);
}

TEST_F(AdLayerTest, InterstitialShowsAfterTheOverlayAndReloadsOnClose) {
    Settle();
    ASSERT_NE(layer->interstitialAd(), nullptr);
    layer->ShowAdMOBINTERRIAL();
    EXPECT_TRUE(overlay->activeSelf());
    host->RunSeconds(0.5f);
    EXPECT_FALSE(overlay->activeSelf());
    for (const char* line : {"Showing interstitial ad.", "Interstitial ad full screen content opened.",
                             "Interstitial ad recorded an impression.", "Interstitial ad paid 1500 USD.",
                             "Interstitial ad paid 0.0015 USD", "Interstitial ad full screen content closed."})
        EXPECT_GE(Index(line), 0) << line;
    // Both lines carry the same payment, first in millionths and then in whole units: 1500 /
    // 1,000,000 = 0.0015.
    EXPECT_LT(Index("Interstitial ad paid 1500 USD."), Index("Interstitial ad paid 0.0015 USD"));
    // The reload is sent before the close is logged, so its line sits directly above the close
    // line.
    EXPECT_EQ(Index("Loading interstitial ad."), Index("Interstitial ad full screen content closed.") - 1);
    host->RunSeconds(1.0f);
    EXPECT_NE(layer->interstitialAd(), nullptr);
    EXPECT_TRUE(layer->interstitialAd()->CanShowAd());
}

TEST_F(AdLayerTest, AdThatStopsBeingShowableDuringTheOverlayShowsNothing) {
    Settle();
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    // Empties the slot while the overlay is still up, so the wait ends with no ad to show.
    layer->DestroyAd();  // as a reload would
    host->RunSeconds(1.0f);
    EXPECT_GE(Index("Showing rewarded ad."), 0);
    // The index plus one equals the number of lines, so the show line is the last: nothing opened,
    // failed or reloaded after it.
    EXPECT_EQ(Index("Showing rewarded ad.") + 1, static_cast<int>(log->lines().size()));
    // The flag goes up even though no ad opened, and there is no close to start its countdown.
    EXPECT_TRUE(layer->isAdmobEvent);
    EXPECT_EQ(paid, 0);
}

// ---- banners and app open ----

TEST_F(AdLayerTest, BannerShowBeforeCreationOnlyLoadsHiddenAndTheNextCallShows) {
    Open();
    host->RunSeconds(0.1f);
    ASSERT_TRUE(host->RunUntil([&] { return service().CanRequestAds(); }, 200));
    // The first staggered banner load is still to come, so both hide calls find no view; they must
    // neither create one nor log that they hid it.
    layer->HideAdmobSmallBanner();
    layer->HideAdmobRECBanner();
    EXPECT_EQ(layer->bannerViewSmall(), nullptr);
    EXPECT_TRUE(log->lines().empty() || Index("Hiding banner view.") < 0);

    layer->ShowAdmobSmallBannerOLD();
    ASSERT_NE(layer->bannerViewSmall(), nullptr);
    EXPECT_FALSE(layer->bannerViewSmall()->IsVisible());
    EXPECT_EQ(Index("Creating banner view.") + 1, Index("Banner view created."));
    EXPECT_EQ(Index("Banner view created.") + 1, Index("Loading banner ad."));
    // No frame has run since the first call, so the view becomes visible as soon as it exists,
    // without waiting for its ad to land.
    layer->ShowAdmobSmallBannerOLD();
    EXPECT_TRUE(layer->bannerViewSmall()->IsVisible());
    EXPECT_GE(Index("Showing banner view."), 0);
    host->RunSeconds(1.0f);
    EXPECT_TRUE(HasPrefix("Banner Small view loaded an ad with response : ResponseInfo { ResponseId: stand-in-"));
    EXPECT_GE(Index("Banner view recorded an impression."), 0);
    EXPECT_GE(Index("Banner view paid 1500 USD."), 0);

    // The medium rectangle follows the same rule: the first call creates and loads it hidden, and
    // only the next call shows it.
    layer->ShowAdmobRECBanner();
    ASSERT_NE(layer->bannerViewRec(), nullptr);
    EXPECT_EQ(layer->bannerViewRec()->Size(), AdSize::MediumRectangle);
    EXPECT_FALSE(layer->bannerViewRec()->IsVisible());
    host->RunSeconds(1.0f);
    EXPECT_TRUE(HasPrefix("Banner view loaded an ad with response : ResponseInfo { ResponseId: stand-in-"));
    layer->ShowAdmobRECBanner();
    layer->HideAdmobSmallBanner();
    EXPECT_TRUE(layer->bannerViewRec()->IsVisible());
    EXPECT_FALSE(layer->bannerViewSmall()->IsVisible());
}

TEST_F(AdLayerTest, CollapsibleBannerCarriesItsExtraAndShows) {
    Open();
    ASSERT_TRUE(host->RunUntil([&] { return service().CanRequestAds(); }, 200));
    layer->LoadAdMobBannerSmallCollisble2();
    // Unlike the plain banner, this one is visible after a single call.
    EXPECT_TRUE(layer->bannerViewSmall()->IsVisible());
    EXPECT_EQ(CountCalls("BannerLoad Banner unit=banner-a id=") , 1);
    auto calls = service().CallLog();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.find("collapsible=bottom") != std::string::npos; }));
}

TEST_F(AdLayerTest, AppOpenLoadKeepsAStillShowableAd) {
    Settle();
    ASSERT_NE(layer->appOpenAd(), nullptr);
    ASSERT_TRUE(layer->appOpenAd()->CanShowAd());
    const int loads = CountCalls("Load AppOpen");
    // With a showable ad in the slot the load returns early, leaving neither a log line nor a
    // service call.
    layer->LoadAdAPPOPEN();
    EXPECT_TRUE(log->lines().empty());
    EXPECT_EQ(CountCalls("Load AppOpen"), loads);
}

TEST_F(AdLayerTest, UnitIdentifiersFollowThePlatform) {
    // Must be set before Open, which copies it to the application once the host exists and before
    // the boot scene is built.
    phonePlatform = RuntimePlatform::IPhonePlayer;
    Open();
    // The identifiers were chosen while the layer was being built, so switching the static
    // platform back does not alter them.
    Application::platform = RuntimePlatform::Android;
    EXPECT_EQ(layer->admobBannerID, "banner-i");
    EXPECT_EQ(layer->admobBannerIDlarge, "rect-i");
    EXPECT_EQ(layer->admobInterstitialID1, "inter-i");
    EXPECT_EQ(layer->admobrewardedlID, "rewarded-i");
    EXPECT_EQ(layer->admobappopenlID, "open-i");
}

TEST_F(AdLayerTest, ASecondLayerRemovesItselfAndInstanceStaysTheFirst) {
    Open();
    AdmobManager* first = AdmobManager::Instance();
    ASSERT_EQ(first, layer.get());
    auto* other = GameObject::Create("Second");
    auto* second = other->AddComponent<AdmobManager>();
    // The second layer asks for its own removal while it is being added, before any frame runs;
    // the object only goes away in the step below.
    EXPECT_TRUE(other->destroyRequested());
    EXPECT_EQ(AdmobManager::Instance(), first);
    (void)second;
    host->Step();
    EXPECT_EQ(FindObjectsOfType<AdmobManager>().size(), 1u);
}

// ---- faults kept out ----

TEST_F(AdLayerTest, AtMostOneLoadPerFormatInFlight) {
    AdServiceSettings s;
    s.fillRewarded = false;
    s.fillInterstitial = false;
    // Without fill both slots are still empty after the boot, so each request below has to load.
    Settle(s);
    s.fillRewarded = true;
    s.fillInterstitial = true;
    // Filling is switched on so that a duplicate load, if one were sent, would land as an extra
    // live ad.
    service().SetSettings(s);
    const int rewarded = CountCalls("Load Rewarded");
    const int interstitial = CountCalls("Load Interstitial");
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    layer->ShowAdMOBINTERRIAL();
    layer->ShowAdMOBINTERRIAL();
    // Two requests in the same frame send one load: the second finds the first still unanswered.
    EXPECT_EQ(CountCalls("Load Rewarded"), rewarded + 1);
    EXPECT_EQ(CountCalls("Load Interstitial"), interstitial + 1);
    host->RunSeconds(1.0f);
    ASSERT_NE(layer->rewardedAd(), nullptr);
    ASSERT_NE(layer->interstitialAd(), nullptr);
    // Every ad handed out sits in a slot: three full-screen ads and the two banner views.
    EXPECT_EQ(service().LiveAdCount(), 5);
    EXPECT_EQ(paid, 0);
}

// The three full-screen formats share one slot type; each keeps its own lines and levels.
TEST_F(AdLayerTest, EachFullScreenFormatKeepsItsOwnLinesForAFailedLoadAndADestroy) {
    AdServiceSettings s;
    s.fillInterstitial = s.fillRewarded = s.fillAppOpen = false;
    // Open is used instead of Settle because Settle would clear the failure lines that are checked
    // below.
    Open(s);
    ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 2000));
    host->RunSeconds(5.0f);
    // A failed interstitial load is logged as information, while the other two formats log an
    // error.
    EXPECT_TRUE(Has(LogLevel::Info, "Interstitial ad failed to load an ad with error : No fill."));
    EXPECT_TRUE(Has(LogLevel::Error, "Rewarded ad failed to load an ad with error : No fill."));
    EXPECT_TRUE(Has(LogLevel::Error, "App open ad failed to load an ad with error : No fill."));

    s.fillInterstitial = s.fillRewarded = s.fillAppOpen = true;
    service().SetSettings(s);
    layer->LoadADMOBINTERTIAL();
    layer->LoadAdmobRewardedAd();
    layer->LoadAdAPPOPEN();
    host->RunSeconds(1.0f);
    ASSERT_TRUE(layer->interstitialAd() && layer->rewardedAd() && layer->appOpenAd());
    const int live = service().LiveAdCount();
    struct Case {
        std::function<void()> destroy;
        std::function<bool()> empty;
        const char* line;
    } cases[] = {
        {[&] { layer->DestroyAdMOBINTERTIAL(); }, [&] { return !layer->interstitialAd(); }, "Destroying interstitial ad."},
        {[&] { layer->DestroyAd(); }, [&] { return !layer->rewardedAd(); }, "Destroying rewarded ad."},
        {[&] { layer->DestroyAdAPPOPEN(); }, [&] { return !layer->appOpenAd(); }, "Destroying app open ad."},
    };
    int freed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log->clear();
        c.destroy();
        EXPECT_TRUE(c.empty());
        // Each destroy must free exactly one ad, so the count falls to live - 1, live - 2 and live
        // - 3 over the three cases.
        EXPECT_EQ(service().LiveAdCount(), live - ++freed);
        EXPECT_TRUE(Has(LogLevel::Info, c.line));
        c.destroy();  // an empty slot: nothing more
        EXPECT_EQ(Count(c.line), 1);
    }
}

TEST_F(AdLayerTest, AppOpenCloseAndResumeTogetherSendOneLoad) {
    Settle();
    layer->ShowAdAPPOPEN();
    ASSERT_TRUE(host->RunUntil([&] { return Index("App open ad full screen content closed.") >= 0; }, 100));
    // The close has already sent its reload, so that load is part of the baseline and the resume
    // must add none.
    const int loads = CountCalls("Load AppOpen");
    host->Pause();
    host->Resume();  // the reload of the close is still out
    EXPECT_TRUE(Has(LogLevel::Error, "App open ad is not ready yet."));
    EXPECT_EQ(CountCalls("Load AppOpen"), loads);
    host->RunSeconds(1.0f);
    ASSERT_NE(layer->appOpenAd(), nullptr);
    EXPECT_TRUE(layer->appOpenAd()->CanShowAd());
    // The reload replaced the shown ad rather than joining it, so the total is still three
    // full-screen ads and two banners.
    EXPECT_EQ(service().LiveAdCount(), 5);
}

TEST_F(AdLayerTest, ConsentResetReloadsEveryFormatWithoutLeaking) {
    Settle();
    ASSERT_EQ(service().LiveAdCount(), 5);
    layer->ShowAdmobSmallBannerOLD();
    ASSERT_TRUE(layer->bannerViewSmall()->IsVisible());
    layer->ResetConsent();
    EXPECT_FALSE(layer->bannerViewSmall()->IsVisible());
    // The view may still exist after the reset, but without consent the show call must leave it
    // hidden.
    layer->ShowAdmobSmallBannerOLD();
    EXPECT_FALSE(layer->bannerViewSmall()->IsVisible());
    // Between the reset and the new answer nothing may be requested or shown.
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(Has(LogLevel::Warning, "Rewarded ad load not sent: ads may not be requested under the current consent."));
    // Covers the new consent, the service start and the staggered loads, the last of which is sent
    // 4 s after the start.
    host->RunSeconds(7.0f);
    EXPECT_EQ(Count("Gathering consent."), 1);
    EXPECT_EQ(Count("Mobile ads start complete."), 1);
    EXPECT_GE(Count("Loading rewarded ad."), 1);
    EXPECT_GE(Count("Loading interstitial ad."), 1);
    // The same total as before the reset: the reloaded ads took the place of the old ones, which
    // were freed.
    EXPECT_EQ(service().LiveAdCount(), 5);
    EXPECT_EQ(paid, 0);
    // Tearing down the world must release the ads the layer still holds.
    host.reset();
    EXPECT_EQ(service().LiveAdCount(), 0);
}

TEST_F(AdLayerTest, NoConsentMeansNoLoadNoShowUntilALaterConsentAllowsIt) {
    AdServiceSettings s;
    s.canRequestAds = false;
    // Frames of 0.125 s bring the 7 s launch wait down to 56 frames.
    Open(s, 0.125f);
    ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 200));
    EXPECT_GE(Time::time, 7.0);  // the launch waited the whole time
    int paid = 0;
    // Each way in is tried: both full-screen requests, a banner and a resume. None of them may
    // reach the service.
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    layer->ShowAdMOBINTERRIAL();
    layer->ShowAdmobSmallBannerOLD();
    host->Resume();
    host->RunSeconds(3.0f);
    EXPECT_EQ(CountCalls("Load"), 0);
    EXPECT_EQ(CountCalls("Initialize"), 0);
    EXPECT_EQ(CountCalls("BannerCreate"), 0);
    EXPECT_TRUE(service().ShownAds().empty());

    s.canRequestAds = true;
    service().SetSettings(s);
    // Changing the settings is not enough; consent has to be gathered again before the layer
    // starts the service.
    layer->ResetConsent();
    host->RunSeconds(6.0f);
    // The service had not been started before, so the single entry belongs to the start that
    // followed the new consent.
    EXPECT_EQ(CountCalls("Initialized"), 1);
    EXPECT_NE(layer->appOpenAd(), nullptr);
    EXPECT_NE(layer->rewardedAd(), nullptr);
    EXPECT_NE(layer->interstitialAd(), nullptr);
    EXPECT_NE(layer->bannerViewSmall(), nullptr);
    EXPECT_NE(layer->bannerViewRec(), nullptr);
    EXPECT_EQ(paid, 0);
}

// ---- start-up and launch ----

TEST_F(AdLayerTest, StartUpGathersConsentStartsTheServiceAndStaggersTheLoads) {
    Open();
    ASSERT_TRUE(host->RunUntil([&] { return Index("Mobile ads start complete.") >= 0; }, 200));
    const double started = Time::unscaledTime;
    EXPECT_LT(Index("Gathering consent."), Index("Consent status updated: Obtained"));
    // The app-open load is not staggered: its line comes directly after the start line.
    EXPECT_EQ(Index("Mobile ads start complete.") + 1, Index("Loading app open ad Tovan."));
    // Small banner, interstitial, medium rectangle, rewarded: one real second apart.
    struct Step {
        const char* call;
        double after;
    } steps[] = {{"BannerLoad Banner ", 1}, {"Load Interstitial", 2}, {"BannerLoad MediumRectangle ", 3}, {"Load Rewarded", 4}};
    // The steps must stay in time order. Time only moves forward, so a call made before its turn
    // would be noticed late and measured wrongly.
    for (const Step& step : steps) {
        ASSERT_TRUE(host->RunUntil([&] { return CountCalls(step.call) > 0; }, 400)) << step.call;
        EXPECT_NEAR(Time::unscaledTime - started, step.after, 1.0 / 60 + 1e-6) << step.call;
    }
    host->RunSeconds(1.0f);
    // Banners loaded by the boot stay hidden until something asks to show them.
    EXPECT_FALSE(layer->bannerViewSmall()->IsVisible());
    EXPECT_FALSE(layer->bannerViewRec()->IsVisible());
    EXPECT_NE(layer->rewardedAd(), nullptr);
    EXPECT_NE(layer->interstitialAd(), nullptr);
}

TEST_F(AdLayerTest, AppOpenReadyEarlyIsShownAndTheSceneLoadStartsInTheSameFrame) {
    AdServiceSettings s;
    s.loadLatency = 0.625;  // consent, start and the app-open load: ready at about 2 s
    Open(s, 0.125f);
    ASSERT_TRUE(host->RunUntil([&] { return layer->appOpenAd() != nullptr; }, 200));
    // The layer's first frame is at 0.25 s, and three answers of 0.625 s each add 1.875 s, which
    // gives 2.125 s.
    EXPECT_NEAR(Time::time, 2.125, 1e-6);
    ASSERT_EQ(service().ShownAds().size(), 1u);
    EXPECT_EQ(service().ShownAds()[0].format, AdFormat::AppOpen);
    EXPECT_GE(Index("Showing app open ad."), 0);
    // An asynchronous load takes three frames to reach 0.9; activation follows on the next.
    host->RunFrames(2);
    EXPECT_FALSE(InGameplay());
    // The launch counts as finished only once the scene has switched, not when its ad was shown.
    EXPECT_FALSE(layer->launchAdShown());
    host->Step();
    EXPECT_TRUE(InGameplay());
    EXPECT_TRUE(layer->launchAdShown());
}

struct NeverReadyCase {
    float timeScale;
    long switchFrame;  // 0.125-second frames; the layer's first frame is frame 2
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter when a
// case fails.
void PrintTo(const NeverReadyCase& c, std::ostream* os) {
    *os << "time scale " << c.timeScale << ", switch at frame " << c.switchFrame;
}

class LaunchWithoutAppOpen : public AdLayerTest, public ::testing::WithParamInterface<NeverReadyCase> {};

TEST_P(LaunchWithoutAppOpen, SceneLoadStartsOnceSevenSecondsOfGameTimeAreSummed) {
    AdServiceSettings s;
    s.fillAppOpen = false;
    Open(s, 0.125f);
    Time::timeScale = GetParam().timeScale;
    ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 400));
    // At scale 1 the wait takes 7 / 0.125 = 56 frames, at 0.5 it takes 112, so the switch falls on
    // frame 61 or 117. Both increments are exact in binary, so the sum has no rounding to shift
    // the frame.
    EXPECT_EQ(Time::frameCount, GetParam().switchFrame);
    EXPECT_TRUE(service().ShownAds().empty());
    EXPECT_TRUE(Has(LogLevel::Error, "App open ad failed to load an ad with error : No fill."));
}

// Frames 2.. each add 0.125 * scale; the wait ends on the frame after the sum reaches 7, and
// activation comes three frames after that.
INSTANTIATE_TEST_SUITE_P(Frames, LaunchWithoutAppOpen,
                         ::testing::Values(NeverReadyCase{1.0f, 2 + 56 + 3}, NeverReadyCase{0.5f, 2 + 112 + 3}),
                         [](const auto& info) { return "TimeScale" + std::to_string(static_cast<int>(info.param.timeScale * 100)); });

TEST_F(AdLayerTest, FrozenLaunchWaitsUntilPlayResumesUnlessAnAppOpenAdIsReady) {
    AdServiceSettings s;
    s.fillAppOpen = false;
    Open(s);
    Time::timeScale = 0;
    host->RunSeconds(20.0f);
    EXPECT_FALSE(InGameplay());
    EXPECT_NE(layer->interstitialAd(), nullptr);  // real-time loads went on
    Time::timeScale = 1;
    // The frozen 20 s count for nothing. 6.9 s of play stays short of 7 s, and the 0.2 s below
    // passes it with room for the frames the scene load needs.
    host->RunSeconds(6.9f);
    EXPECT_FALSE(InGameplay());
    host->RunSeconds(0.2f);
    EXPECT_TRUE(InGameplay());
}

TEST_F(AdLayerTest, ConsentSlowerThanTheLaunchLandsInTheGameplayScene) {
    AdServiceSettings s;
    // Longer than the 7 s launch wait, so the scene switches before the first consent answer
    // arrives.
    s.loadLatency = 8.0;
    Open(s);
    ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 1000));
    EXPECT_LT(Time::unscaledTime, 7.2);
    EXPECT_EQ(Index("Consent status updated: Obtained"), -1);
    EXPECT_TRUE(service().ShownAds().empty());
    // Consent and start take 8 s each, and the last load is sent 4 s later and takes 8 s more:
    // about 28 s from the boot, of which some 7 s have passed.
    host->RunSeconds(30.0f);
    // The layer and its overlay must outlive the boot scene, because the late answers still need
    // them.
    EXPECT_EQ(AdmobManager::Instance(), layer.get());
    ASSERT_TRUE(overlay.alive());
    EXPECT_GE(Index("Consent status updated: Obtained"), 0);
    EXPECT_NE(layer->appOpenAd(), nullptr);
    EXPECT_NE(layer->interstitialAd(), nullptr);
    EXPECT_NE(layer->rewardedAd(), nullptr);
    EXPECT_TRUE(layer->bannerViewSmall()->IsLoaded());
    EXPECT_TRUE(layer->bannerViewRec()->IsLoaded());
    EXPECT_TRUE(service().ShownAds().empty());  // no app-open ad after the launch, and no resume
}

TEST_F(AdLayerTest, ConsentErrorStillStartsWhenAdsMayBeRequested) {
    AdServiceSettings s;
    s.consentError = "Form unavailable.";
    Open(s);
    host->RunSeconds(2.0f);
    EXPECT_TRUE(Has(LogLevel::Error, "Failed to gather consent with error: Form unavailable."));
    // The consent error is only reported; whether ads may be requested decides if the start goes
    // ahead.
    EXPECT_GE(Index("Mobile ads start complete."), 0);
}

TEST_F(AdLayerTest, FailedStartLoadsNothing) {
    AdServiceSettings s;
    s.initializeSucceeds = false;
    Open(s);
    host->RunSeconds(10.0f);
    EXPECT_TRUE(Has(LogLevel::Error, "Mobile ads failed to start."));
    EXPECT_EQ(CountCalls("Load"), 0);
    // CountCalls matches from the start of the entry, so "Load" does not cover the banner loads
    // and they are counted separately.
    EXPECT_EQ(CountCalls("BannerLoad"), 0);
    // A failed start must not hold the player back: the launch wait ends on its own after 7 s.
    EXPECT_TRUE(InGameplay());
}

TEST_F(AdLayerTest, UnknownFirstSceneIsReportedAndTheBootNeitherHangsNorCrashes) {
    // Must be set before Open, because the layer receives the name while the boot scene is built.
    firstScene = "Nowhere";
    Open();
    host->RunSeconds(10.0f);
    EXPECT_TRUE(Has(LogLevel::Error, "The first gameplay scene \"Nowhere\" is not in the build; staying on the boot scene."));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
    EXPECT_FALSE(layer->launchAdShown());
    EXPECT_EQ(host->world().RunningRoutineCount(), 0u);  // the launch gave up instead of waiting forever
}

// ---- resume ----

TEST_F(AdLayerTest, ResumeShowsTheAppOpenAdOnlyAfterTheLaunchSwitch) {
    Open();
    host->RunFrames(3);
    host->Pause();
    host->Resume();
    EXPECT_EQ(Index("Showing app open ad."), -1);
    // The not-ready line is missing too, so a resume during the launch returns before it even
    // looks at the ad.
    EXPECT_EQ(Index("App open ad is not ready yet."), -1);

    ASSERT_TRUE(host->RunUntil([&] { return InGameplay(); }, 1000));
    ASSERT_TRUE(host->RunUntil([&] { return layer->appOpenAd() && layer->appOpenAd()->CanShowAd(); }, 1000));
    // The launch may have shown an app-open ad already, so the resumes are counted from here.
    const auto shown = service().ShownAds().size();
    host->Pause();
    EXPECT_EQ(service().ShownAds().size(), shown);
    host->Resume();
    EXPECT_EQ(service().ShownAds().size(), shown + 1);

    // The app-open ad does not block the next resume.
    ASSERT_TRUE(host->RunUntil([&] { return layer->appOpenAd() && layer->appOpenAd()->CanShowAd(); }, 1000));
    // An app-open show leaves the flag down, whereas a rewarded one holds it until 3 s after the
    // close.
    EXPECT_FALSE(layer->isAdmobEvent);
    host->Resume();
    EXPECT_EQ(service().ShownAds().size(), shown + 2);
}

class ResumeAfterFullScreenAd : public AdLayerTest, public ::testing::WithParamInterface<FullScreenAnswer> {};

TEST_P(ResumeAfterFullScreenAd, IsQuietWhileTheInProgressFlagHolds) {
    Settle();
    AdServiceSettings s;
    s.userAnswer = GetParam();
    // Swapped in after Settle, so the boot ran with the default answers.
    service().SetSettings(s);
    // Without a showable app-open ad a quiet resume would prove nothing about the flag.
    ASSERT_TRUE(layer->appOpenAd() && layer->appOpenAd()->CanShowAd());
    layer->ShowAdmobRewardedAd([] {});
    host->RunSeconds(0.5f);
    const auto shown = service().ShownAds().size();
    host->Resume();
    host->RunSeconds(2.0f);
    // About 2.5 s after the request, so less than 3 s after any close. The last second brings the
    // total to 3.5 s and past the countdown.
    host->Resume();
    EXPECT_EQ(service().ShownAds().size(), shown);
    host->RunSeconds(1.0f);
    host->Resume();
    // After a close the flag clears 3 s later; after a failed open it stays.
    const bool closed = GetParam() != FullScreenAnswer::FailToOpen;
    EXPECT_EQ(service().ShownAds().size(), shown + (closed ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Answers, ResumeAfterFullScreenAd,
                         ::testing::Values(FullScreenAnswer::EarnRewardAndClose, FullScreenAnswer::CloseEarly,
                                           FullScreenAnswer::FailToOpen),
                         ::testing::PrintToStringParamName());

// ---- the real thing: answers from the service's worker thread ----

TEST_F(AdLayerTest, ThreadedServiceBootsAndPaysARewardEndToEnd) {
    delivery = DeliveryMode::Threaded;
    AdServiceSettings s;
    s.loadLatency = 0.005;
    Open(s);
    // Frames run on the simulated clock while the worker answers on the steady clock; each wait
    // is bounded by wall time, so a slow machine fails loudly instead of hanging.
    auto until = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            host->Step();
            // Gives the worker real time to answer; without the pause the simulated frames would
            // race far ahead of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    ASSERT_TRUE(until([&] { return InGameplay(); }));
    ASSERT_TRUE(until([&] { return layer->rewardedAd() && layer->interstitialAd() && layer->bannerViewRec(); }));
    int paid = 0;
    layer->ShowAdmobRewardedAd([&] { ++paid; });
    ASSERT_TRUE(until([&] { return Index("Rewarded ad full screen content closed.") >= 0 && paid > 0; }));
    EXPECT_EQ(paid, 1);
    EXPECT_GE(Index("Rewarded ad granted a reward: 1 Reward"), 0);
    // The reload after the close must land as well, so the slot is full again when the host is
    // torn down.
    ASSERT_TRUE(until([&] { return layer->rewardedAd() && layer->rewardedAd()->CanShowAd(); }));
    host.reset();
    EXPECT_EQ(service().LiveAdCount(), 0);
}

// Every line of a full-screen ad's show, its close and the next ad's landing, to the byte; the
// response id is the service's own and is read back from the ad.
TEST_F(AdLayerTest, EachFullScreenFormatWritesItsShowAndItsNextLoadLineForLine) {
    // The expected order differs by format. Interstitial and rewarded destroy the old ad and
    // reload before they log the close, while app open logs the close first and writes no revenue
    // line.
    struct Case {
        const char* name;
        std::function<void(AdmobManager&)> show;
        std::function<const FullScreenAd*(AdmobManager&)> ad;
        std::vector<std::string> lines;  // "@" stands for the landed ad's response info
    } cases[] = {
        {"interstitial", [](AdmobManager& m) { m.ShowAdMOBINTERRIAL(); },
         [](AdmobManager& m) -> const FullScreenAd* { return m.interstitialAd().get(); },
         {"Showing interstitial ad.", "Interstitial ad full screen content opened.",
          "Interstitial ad recorded an impression.", "Interstitial ad paid 1500 USD.", "Interstitial ad paid 0.0015 USD",
          "Interstitial ad revenue: 0.0015 USD", "Destroying interstitial ad.", "Loading interstitial ad.",
          "Interstitial ad full screen content closed.", "Interstitial ad loaded with response : @"}},
        {"rewarded", [](AdmobManager& m) { m.ShowAdmobRewardedAd([] {}); },
         [](AdmobManager& m) -> const FullScreenAd* { return m.rewardedAd().get(); },
         {"Showing rewarded ad.", "Rewarded ad full screen content opened.", "Rewarded ad recorded an impression.",
          "Rewarded ad paid 1500 USD.", "Rewarded ad paid 0.0015 USD", "Rewarded ad revenue: 0.0015 USD",
          "Rewarded ad granted a reward: 1 Reward", "Destroying rewarded ad.", "Loading rewarded ad.",
          "Rewarded ad full screen content closed.", "Rewarded ad loaded with response : @"}},
        {"app open", [](AdmobManager& m) { m.ShowAdAPPOPEN(); },
         [](AdmobManager& m) -> const FullScreenAd* { return m.appOpenAd().get(); },
         {"Showing app open ad.", "App open ad full screen content opened.", "App open ad recorded an impression.",
          "App open ad paid 1500 USD.", "App Open ad paid 0.0015 USD", "App open ad full screen content closed.",
          "Destroying app open ad.", "Loading app open ad Tovan.", "App open ad loaded with response : @"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settle();
        c.show(*layer);
        host->RunSeconds(3.0f);
        // After 3 s the slot holds the ad that was loaded next, not the one shown, so its response
        // id belongs to the last expected line.
        const FullScreenAd* ad = c.ad(*layer);
        ASSERT_NE(ad, nullptr);
        ASSERT_TRUE(ad->GetResponseInfo());
        std::vector<std::string> want;
        for (std::string line : c.lines) {
            if (auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, ad->GetResponseInfo()->ToString());
            want.push_back(line);
        }
        std::vector<std::string> got;
        for (const auto& l : log->lines()) got.push_back(l.text);
        // Comparing the whole lists catches extra, missing and reordered lines, which searching
        // for single lines would let through.
        EXPECT_EQ(got, want);
        EXPECT_EQ(ad->GetResponseInfo()->ToString().rfind("ResponseInfo { ResponseId: stand-in-", 0), 0u);
        // The cases share one test body, so the fixture is reset by hand to give each a world,
        // service and log of its own. The final SetUp pairs with the TearDown that GoogleTest runs
        // at the end.
        TearDown();
        SetUp();
    }
}
