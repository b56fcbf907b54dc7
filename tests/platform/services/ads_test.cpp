#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/services/ads.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace platform::ads;

namespace {

// A manual-mode service on a private dispatcher, with a recorder for ad events.
class AdServiceTest : public ::testing::Test {
protected:
    // Declared before the service, so it is destroyed after it; the service posts its answers
    // here.
    MainThreadDispatcher dispatcher;
    std::unique_ptr<AdService> service;
    std::vector<std::string> events;

    // Replaces any earlier service, so a test looping over cases starts each one with a fresh
    // clock, call log and shown list. The dispatcher and the events vector carry over between
    // calls.
    AdService& Make(AdServiceSettings settings = {}) {
        service = std::make_unique<AdService>(settings, DeliveryMode::Manual, dispatcher);
        return *service;
    }
    // The order matters: DeliverAll posts the pending actions whatever their due times, and Drain
    // then runs what was posted. Draining first would leave the new posts unheard in the queue.
    void Settle() {
        service->DeliverAll();
        dispatcher.Drain();
    }
    // Turns each event into a string so a test can compare a whole sequence at once. A reward is
    // not among these handlers: it comes through the callback given to Show, and a test that wants
    // it in the sequence pushes it itself.
    void Record(FullScreenAd& ad) {
        ad.OnAdPaid = [this](AdValue v) { events.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode); };
        ad.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
        ad.OnAdClicked = [this] { events.push_back("clicked"); };
        ad.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        ad.OnAdFullScreenContentFailed = [this](AdError e) { events.push_back("failed: " + e.GetMessage()); };
    }
    // The paid line leaves out the currency here, so banner tests expect "paid 1500" where
    // full-screen tests expect "paid 1500 USD".
    void Record(BannerView& v) {
        v.OnBannerAdLoaded = [this] { events.push_back("loaded"); };
        v.OnBannerAdLoadFailed = [this](LoadAdError e) { events.push_back("load failed: " + e.GetMessage()); };
        v.OnAdPaid = [this](AdValue v) { events.push_back("paid " + std::to_string(v.Value)); };
        v.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
        v.OnAdClicked = [this] { events.push_back("clicked"); };
        v.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        v.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
    }
    // The callback writes to a local by reference, which works because Settle runs it before the
    // function returns. The result stays null if the load is not filled. Settle also delivers
    // whatever else the test had outstanding.
    std::shared_ptr<RewardedAd> LoadRewarded() {
        std::shared_ptr<RewardedAd> out;
        service->LoadRewardedAd("unit-r", {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError>) { out = ad; });
        Settle();
        return out;
    }
    std::shared_ptr<InterstitialAd> LoadInterstitial() {
        std::shared_ptr<InterstitialAd> out;
        service->LoadInterstitialAd("unit-i", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) { out = ad; });
        Settle();
        return out;
    }
};

}  // namespace

TEST_F(AdServiceTest, LoadAnswersAfterTheLatencyAndOnlyAtDrain) {
    AdServiceSettings s;
    s.loadLatency = 0.5;
    Make(s);
    std::shared_ptr<InterstitialAd> got;
    std::optional<LoadAdError> error;
    int calls = 0;
    service->LoadInterstitialAd("unit-i", AdRequest{}, [&](auto ad, auto err) {
        ++calls;
        got = ad;
        error = err;
    });
    ASSERT_EQ(service->Pending().size(), 1u);
    EXPECT_EQ(service->Pending()[0].what, "Interstitial.Load");
    EXPECT_DOUBLE_EQ(service->Pending()[0].due, 0.5);

    // The load was asked at time 0 with a latency of 0.5, so 0.49 falls just short and nothing is
    // posted.
    service->Advance(0.49);
    dispatcher.Drain();
    EXPECT_EQ(calls, 0);
    // The due time is inclusive: reaching exactly 0.5 posts the answer. The callback still has not
    // run, which shows that the clock alone never calls into the caller.
    service->Advance(0.5);
    EXPECT_EQ(calls, 0) << "the answer waits for the main thread";
    EXPECT_EQ(dispatcher.PendingCount(), 1u);
    dispatcher.Drain();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_FALSE(error);
    EXPECT_TRUE(got->CanShowAd());
    EXPECT_EQ(got->AdUnitId(), "unit-i");
    ASSERT_TRUE(got->GetResponseInfo());
    EXPECT_NE(got->GetResponseInfo()->ToString().find("unit-i"), std::string::npos);
    EXPECT_EQ(service->LiveAdCount(), 1);
}

TEST_F(AdServiceTest, NoFillGivesAnErrorAndNoAdForEachFormat) {
    struct Case {
        AdFormat format;
        const char* flag;
    };
    // Each case turns off one format and then loads all three, so the flag must affect its own
    // format and leave the other two filled.
    for (Case c : {Case{AdFormat::Interstitial, "fill.interstitial=false"}, Case{AdFormat::Rewarded, "fill.rewarded=false"},
                   Case{AdFormat::AppOpen, "fill.appOpen=false"}}) {
        SCOPED_TRACE(AdFormatName(c.format));
        AdServiceSettings s;
        // ApplyFlag returns an optional error, so a false result means the flag was accepted.
        ASSERT_FALSE(s.ApplyFlag(c.flag));
        Make(s);
        int ads = 0, errors = 0, calls = 0;
        std::string message;
        auto check = [&](bool hasAd, const std::optional<LoadAdError>& err) {
            ++calls;
            ads += hasAd;
            if (err) {
                ++errors;
                message = err->GetMessage();
            }
        };
        service->LoadInterstitialAd("i", {}, [&](auto ad, auto err) { check(ad != nullptr, err); });
        service->LoadRewardedAd("r", {}, [&](auto ad, auto err) { check(ad != nullptr, err); });
        service->LoadAppOpenAd("a", {}, [&](auto ad, auto err) { check(ad != nullptr, err); });
        Settle();
        // Three answers come back: two ads and one error. The unfilled load makes no ad object, so
        // the live count is 2 and not 3.
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(ads, 2);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(message, "No fill.");
        EXPECT_EQ(service->LiveAdCount(), 2);
    }
}

TEST_F(AdServiceTest, FullScreenAnswersGiveTheirEventSequences) {
    struct Case {
        AdFormat format;
        FullScreenAnswer answer;
        std::vector<std::string> expected;
    };
    // A reward appears only where a rewarded ad is watched to the end, and it comes before the
    // close. An interstitial given the same answer simply closes. A failure to open replaces the
    // whole sequence, so no impression or payment is heard.
    const std::vector<Case> cases = {
        {AdFormat::Rewarded, FullScreenAnswer::EarnRewardAndClose,
         {"opened", "impression", "paid 1500 USD", "reward 5 Coins", "closed"}},
        {AdFormat::Rewarded, FullScreenAnswer::CloseEarly, {"opened", "impression", "paid 1500 USD", "closed"}},
        {AdFormat::Rewarded, FullScreenAnswer::FailToOpen, {"failed: The ad failed to show full screen content."}},
        {AdFormat::Interstitial, FullScreenAnswer::EarnRewardAndClose, {"opened", "impression", "paid 1500 USD", "closed"}},
        {AdFormat::Interstitial, FullScreenAnswer::FailToOpen, {"failed: The ad failed to show full screen content."}},
        {AdFormat::AppOpen, FullScreenAnswer::CloseEarly, {"opened", "impression", "paid 1500 USD", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(AdFormatName(c.format)) + " " + FullScreenAnswerName(c.answer));
        AdServiceSettings s;
        s.userAnswer = c.answer;
        s.rewardAmount = 5;
        s.rewardType = "Coins";
        Make(s);
        // The recorder belongs to the fixture and outlives each service, so the previous case's
        // events must go first.
        events.clear();
        std::vector<ShownAd> heard;  // the show is told as it is recorded, a failure to open too
        service->onAdShown().Subscribe([&](const ShownAd& shown) { heard.push_back(shown); });
        std::shared_ptr<FullScreenAd> ad;
        if (c.format == AdFormat::Rewarded) {
            auto r = LoadRewarded();
            Record(*r);
            // The amount is cast to int so that 5 prints as "5"; to_string on a floating-point
            // value would give "5.000000".
            r->Show([this](Reward w) { events.push_back("reward " + std::to_string(int(w.Amount)) + " " + w.Type); });
            // Holds the ad past the end of this branch. If the last reference went here, its
            // events would be dropped and the Settle below would record nothing.
            ad = r;
        } else if (c.format == AdFormat::Interstitial) {
            auto i = LoadInterstitial();
            Record(*i);
            i->Show();
            ad = i;
        } else {
            std::shared_ptr<AppOpenAd> a;
            service->LoadAppOpenAd("unit-a", {}, [&](auto got, auto) { a = got; });
            Settle();
            Record(*a);
            a->Show();
            ad = a;
        }
        // Showing has an immediate part and a delayed part. The ad is spent and the show is
        // recorded and raised inside Show itself, while the ad's own events wait. The ad counts as
        // spent even when the answer is a failure to open.
        EXPECT_FALSE(ad->CanShowAd()) << "a shown ad is spent";
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].format, c.format);
        EXPECT_EQ(heard[0].answer, c.answer);
        EXPECT_TRUE(events.empty()) << "events wait for delivery and drain";
        Settle();
        EXPECT_EQ(events, c.expected);
        ASSERT_EQ(service->ShownAds().size(), 1u);
        EXPECT_EQ(service->ShownAds()[0].format, c.format);
        EXPECT_EQ(service->ShownAds()[0].answer, c.answer);
    }
}

TEST_F(AdServiceTest, ClickingUserAddsAClickAndCloseComesAfterTheShowDuration) {
    AdServiceSettings s;
    s.userClicks = true;
    s.showDuration = 2.0;
    s.loadLatency = 0.5;
    Make(s);
    // Starting from 10 instead of 0 shows that due times count from the moment of the call: the
    // load below falls due at 10 + 0.5 = 10.5.
    service->Advance(10);
    std::shared_ptr<RewardedAd> ad;
    service->LoadRewardedAd("r", {}, [&](auto got, auto) { ad = got; });
    service->Advance(10.5);
    dispatcher.Drain();
    ASSERT_TRUE(ad);
    Record(*ad);
    int rewards = 0;
    ad->Show([&](Reward) { ++rewards; });
    service->Advance(11);
    dispatcher.Drain();
    // The show began at 10.5, so by 11 the opening events have arrived, with the click between the
    // impression and the payment. The reward and the close wait for the show duration.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "clicked", "paid 1500 USD"}));
    EXPECT_EQ(rewards, 0);
    // The close is due at 10.5 + 2.0 = 12.5. At 12.49 the reward must still be held back; at 12.5
    // it arrives, followed by the close.
    service->Advance(12.49);
    dispatcher.Drain();
    EXPECT_EQ(rewards, 0);
    service->Advance(12.5);
    dispatcher.Drain();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(events.back(), "closed");
    // The record carries the time of the Show call, not the time the ad closed.
    EXPECT_DOUBLE_EQ(service->ShownAds()[0].time, 10.5);
}

TEST_F(AdServiceTest, ShowingASpentAdFailsToOpen) {
    Make();
    int heard = 0;
    service->onAdShown().Subscribe([&](const ShownAd&) { ++heard; });
    auto ad = LoadInterstitial();
    Record(*ad);
    ad->Show();
    Settle();
    // Clears the first show's full sequence so that the comparison below sees only what the second
    // Show produced.
    events.clear();
    ad->Show();
    Settle();
    // The refusal is told to the ad's owner as a failure with its own message, but it adds no
    // record and does not raise onAdShown again.
    EXPECT_EQ(events, (std::vector<std::string>{"failed: The ad has already been shown."}));
    EXPECT_EQ(service->ShownAds().size(), 1u);
    EXPECT_EQ(heard, 1) << "a refused show is no show";
}

TEST_F(AdServiceTest, DestroyedAdDeliversNothingEvenWhatWasAlreadyPosted) {
    Make();
    auto early = LoadRewarded();
    auto late = LoadRewarded();
    ASSERT_EQ(service->LiveAdCount(), 2);
    int rewards = 0;
    Record(*early);
    Record(*late);

    // Destroyed before delivery: its actions are dropped.
    early->Show([&](Reward) { ++rewards; });
    EXPECT_FALSE(service->Pending().empty());
    early->Destroy();
    EXPECT_TRUE(service->Pending().empty());

    // Destroyed after the service posted but before the drain: still silent.
    late->Show([&](Reward) { ++rewards; });
    // Posting without draining leaves the events in the dispatcher's queue, where the service can
    // no longer take them back as pending. They must therefore notice the destroyed ad when they
    // run.
    service->DeliverAll();
    late->Destroy();
    dispatcher.Drain();

    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(late->CanShowAd());
    EXPECT_TRUE(late->IsDestroyed());
    EXPECT_EQ(service->LiveAdCount(), 0);
    // A destroyed ad stays silent when shown, unlike a spent one, which reports a failure. The
    // second Destroy must not lower the live count again, so it stays at 0.
    late->Show([&](Reward) { ++rewards; });
    late->Destroy();  // a second destroy is harmless
    Settle();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(service->LiveAdCount(), 0);
}

TEST_F(AdServiceTest, DroppedAdObjectReceivesNothing) {
    Make();
    int closed = 0;
    {
        // This is the only reference to the ad, so leaving the scope frees it while its show
        // events are still pending. Those events must not keep the ad alive or call its handlers.
        auto ad = LoadInterstitial();
        ad->OnAdFullScreenContentClosed = [&] { ++closed; };
        ad->Show();
    }
    Settle();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(service->LiveAdCount(), 1) << "a dropped but undestroyed ad counts as leaked";
}

TEST_F(AdServiceTest, ConsentOutcomes) {
    struct Case {
        std::optional<std::string> error;
        ConsentStatus status;
        bool canRequest;
    };
    // The error, the status and the permission are set independently. The last case has an error
    // and still allows requests, so a caller must ask CanRequestAds and not infer the answer from
    // the error.
    for (const Case& c : {Case{std::nullopt, ConsentStatus::Obtained, true}, Case{std::nullopt, ConsentStatus::NotRequired, true},
                          Case{"Consent form unavailable.", ConsentStatus::Required, false},
                          Case{"Network error.", ConsentStatus::Obtained, true}}) {
        SCOPED_TRACE(ConsentStatusName(c.status));
        AdServiceSettings s;
        s.consentError = c.error;
        s.consentStatus = c.status;
        s.canRequestAds = c.canRequest;
        Make(s);
        // The settings already hold the outcome, but the service reports Unknown and refuses
        // requests until a gathering has been delivered.
        EXPECT_EQ(service->GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(service->CanRequestAds());
        int calls = 0;
        // Starts with a value no case uses, so a callback that passes no error is told apart from
        // one that never wrote here.
        std::optional<std::string> got = "unset";
        service->GatherConsent([&](std::optional<std::string> e) {
            ++calls;
            got = e;
        });
        Settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.error);
        EXPECT_EQ(service->GetConsentStatus(), c.status);
        EXPECT_EQ(service->CanRequestAds(), c.canRequest);

        service->ResetConsentInformation();
        EXPECT_EQ(service->GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(service->CanRequestAds());
    }
}

TEST_F(AdServiceTest, ResetForgetsAGatheringInFlightAndLaterSettingsDecideTheNextOne) {
    AdServiceSettings s;
    s.canRequestAds = false;
    s.consentStatus = ConsentStatus::Required;
    Make(s);
    int calls = 0;
    service->GatherConsent([&](auto) { ++calls; });
    // The reset comes before delivery, so the gathering is dropped whole: its callback never runs
    // and the Required status is never applied.
    service->ResetConsentInformation();
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(service->GetConsentStatus(), ConsentStatus::Unknown);

    s.canRequestAds = true;
    s.consentStatus = ConsentStatus::Obtained;
    // The service works from its own settings, so changing the local copy has no effect until it
    // is handed over. The next gathering then reports the new outcome.
    service->SetSettings(s);
    service->GatherConsent([&](auto) { ++calls; });
    Settle();
    // One call in total: only the second gathering answered, and the forgotten one did not come
    // back with it.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(service->CanRequestAds());
}

TEST_F(AdServiceTest, InitializeReportsStatusOrNone) {
    for (bool succeeds : {true, false}) {
        AdServiceSettings s;
        s.initializeSucceeds = succeeds;
        Make(s);
        int calls = 0;
        bool hadStatus = false;
        // A failure is reported by calling back with no status, not by staying silent, so the
        // callback runs once in both cases.
        service->Initialize([&](std::optional<InitializationStatus> st) {
            ++calls;
            hadStatus = st.has_value();
        });
        // Asking is not enough: the flag changes only when the answer is delivered, and it stays
        // false after a failure.
        EXPECT_FALSE(service->IsInitialized());
        Settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(hadStatus, succeeds);
        EXPECT_EQ(service->IsInitialized(), succeeds);
    }
}

TEST_F(AdServiceTest, BannerLifecycle) {
    Make();
    auto view = service->CreateBannerView("unit-b", AdSize::MediumRectangle, AdPosition::Bottom);
    Record(*view);
    EXPECT_EQ(view->Size(), AdSize::MediumRectangle);
    EXPECT_EQ(AdSizeWidth(view->Size()), 300);
    EXPECT_TRUE(view->IsVisible()) << "a new view shows, as a real one does";
    EXPECT_FALSE(view->GetResponseInfo());

    view->LoadAd(AdRequest{});
    // Hidden before the load is delivered, so the creative lands out of sight. It counts as loaded
    // and has response info, but its impression and payment are held back.
    view->Hide();
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"})) << "no impression while hidden";
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_TRUE(view->GetResponseInfo());

    view->Show();
    // Draining alone is enough here: showing a loaded view posts the held-back impression and
    // payment straight to the dispatcher, with no pending action to deliver.
    dispatcher.Drain();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid 1500"}));
    view->Hide();
    view->Show();
    dispatcher.Drain();
    EXPECT_EQ(events.size(), 3u) << "one impression per loaded creative";

    // A reload while visible records the new creative's impression at once.
    view->LoadAd(AdRequest{});
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid 1500", "loaded", "impression", "paid 1500"}));

    // Destroy drops the load in flight and silences what was posted.
    view->LoadAd(AdRequest{});
    view->Destroy();
    EXPECT_TRUE(service->Pending().empty());
    // Showing a destroyed view does nothing: it stays invisible and unloaded, and the event count
    // stays at the 6 collected from the two loads before.
    view->Show();
    Settle();
    EXPECT_EQ(events.size(), 6u);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FALSE(view->IsLoaded());
    EXPECT_EQ(service->LiveAdCount(), 0);
}

TEST_F(AdServiceTest, BannerNoFillAndReplacedLoads) {
    AdServiceSettings s;
    s.fillBanner = false;
    Make(s);
    auto view = service->CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    Record(*view);
    // This request is replaced by the next one before it is delivered. Only it carries the extra,
    // so the log search below proves that a call is logged when it is made, even if it never
    // answers.
    view->LoadAd(AdRequest{}.AddExtra("collapsible", "bottom"));
    view->LoadAd(AdRequest{});
    EXPECT_EQ(service->Pending().size(), 1u) << "the newer load replaces the one in flight";
    Settle();
    // One failure and not two: the replaced load gives no answer of its own.
    EXPECT_EQ(events, (std::vector<std::string>{"load failed: No fill."}));
    EXPECT_FALSE(view->IsLoaded());
    bool sawExtra = false;
    for (const auto& line : service->CallLog()) sawExtra |= line.find("collapsible=bottom") != std::string::npos;
    EXPECT_TRUE(sawExtra);
}

// More ads and views alive at once than the service keeps room for, dropped in a mixed order and
// made again: each keeps its own state, and every one answers as a lone one would.
TEST_F(AdServiceTest, ManyLiveAdsAndViewsKeepTheirOwnStates) {
    Make();
    // The second round runs on the same service, so its ads and views are made after a full round
    // of others has been let go.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::shared_ptr<BannerView>> views;
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 40; ++i) {
            const std::string unit = "unit-" + std::to_string(i);
            views.push_back(service->CreateBannerView(unit, AdSize::Banner, AdPosition::Bottom));
            views.back()->LoadAd(AdRequest{});
            // Ads are appended as they land, and the index checks below rely on that matching the
            // order of the requests: ads[i] must be the one asked for as unit i.
            service->LoadInterstitialAd(unit, {}, [&ads](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
                ads.push_back(std::move(ad));
            });
        }
        Settle();
        ASSERT_EQ(ads.size(), 40u);
        // 40 views and 40 ads. A view counts as live from its creation and an ad from its load,
        // until each is destroyed.
        EXPECT_EQ(service->LiveAdCount(), 80);
        for (int i = 0; i < 40; ++i) {
            const std::string unit = "unit-" + std::to_string(i);
            EXPECT_EQ(views[i]->AdUnitId(), unit);
            EXPECT_TRUE(views[i]->IsLoaded());
            EXPECT_EQ(ads[i]->AdUnitId(), unit);
            EXPECT_TRUE(ads[i]->CanShowAd());
        }
        // Every other one goes first, then the rest, so freed room is handed out between live ones.
        for (std::size_t i = 0; i < views.size(); i += 2) {
            views[i]->Destroy();
            views[i].reset();
            ads[i]->Destroy();
            ads[i].reset();
        }
        for (std::size_t i = 1; i < views.size(); i += 2) {
            EXPECT_TRUE(views[i]->IsLoaded());
            views[i]->Destroy();
            // Destroying straight after Show drops the ad's events but keeps the record of the
            // show.
            ads[i]->Show();
            ads[i]->Destroy();
        }
        Settle();
        EXPECT_EQ(service->LiveAdCount(), 0);
    }
    // Only the odd-numbered ads are shown, 20 in each round, so two rounds on one service leave 40
    // records.
    EXPECT_EQ(service->ShownAds().size(), 40u);
}

// A unit name longer than the names kept inline reads back whole everywhere it is told.
TEST_F(AdServiceTest, LongUnitNamesReadBackWhole) {
    Make();
    const std::string unit(70, 'u');
    std::shared_ptr<RewardedAd> ad;
    service->LoadRewardedAd(unit, {}, [&](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError>) { ad = a; });
    auto view = service->CreateBannerView(unit, AdSize::Banner, AdPosition::Bottom);
    view->LoadAd(AdRequest{});
    Settle();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->AdUnitId(), unit);
    EXPECT_EQ(view->AdUnitId(), unit);
    ASSERT_TRUE(ad->GetResponseInfo());
    EXPECT_EQ(ad->GetResponseInfo()->adUnitId, unit);
    // The closing brace right after the name proves that the text was not cut short; searching for
    // the name's beginning would not.
    EXPECT_NE(view->GetResponseInfo()->ToString().find("AdUnitId: " + unit + " }"), std::string::npos);
    ad->Show(nullptr);
    // No Settle is needed after Show, because the record is made within the call. The null reward
    // callback is accepted.
    ASSERT_EQ(service->ShownAds().size(), 1u);
    EXPECT_EQ(service->ShownAds()[0].adUnitId, unit);
    // This holds for each line because the test makes only calls that name a unit; a consent or
    // initialize call would log a line without one.
    for (const auto& line : service->CallLog()) EXPECT_NE(line.find("unit=" + unit), std::string::npos) << line;
}

// A banner's creatives are told apart: each load answers with a response id of its own.
TEST_F(AdServiceTest, EachBannerLoadHasItsOwnResponseId) {
    Make();
    auto view = service->CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        view->LoadAd(AdRequest{});
        Settle();
        ASSERT_TRUE(view->GetResponseInfo());
        // Copied into a string, since the next load replaces the response info this view points
        // into.
        ids.emplace_back(view->GetResponseInfo()->responseId.view());
        // Searching backwards from position 0 tests for a prefix. The prefix is the same for the
        // three loads, so what tells the ids apart comes after it.
        EXPECT_EQ(ids.back().rfind("stand-in-1-", 0), 0u) << ids.back();
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

TEST_F(AdServiceTest, ManualClockOrdersByDueTimeAndNeverRunsBack) {
    AdServiceSettings s;
    s.loadLatency = 1.0;
    Make(s);
    std::vector<std::string> order;
    service->LoadRewardedAd("r", {}, [&](auto, auto) { order.push_back("rewarded"); });
    service->Advance(0.5);
    service->LoadInterstitialAd("i", {}, [&](auto, auto) { order.push_back("interstitial"); });
    service->Advance(0.2);  // ignored: time does not run back
    EXPECT_DOUBLE_EQ(service->Now(), 0.5);
    auto pending = service->Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].what, "Rewarded.Load");
    // Asked at 0.5 with a latency of 1.0, so due at 1.5, behind the rewarded load due at 1.0.
    EXPECT_DOUBLE_EQ(pending[1].due, 1.5);

    // DeliverNext ignores due times and moves the clock up to what it delivers.
    EXPECT_TRUE(service->DeliverNext());
    // The clock stood at 0.5 and jumps to 1.0, the due time of the delivered load. The
    // interstitial at 1.5 is untouched until the clock is advanced to it.
    EXPECT_DOUBLE_EQ(service->Now(), 1.0);
    dispatcher.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"rewarded"}));
    service->Advance(1.5);
    dispatcher.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"rewarded", "interstitial"}));
    // With nothing pending it returns false, so a caller can loop on it until the queue is empty.
    EXPECT_FALSE(service->DeliverNext());
}

TEST_F(AdServiceTest, CallLogRecordsRequestsAndOutcomes) {
    Make();
    service->GatherConsent(nullptr);
    service->Initialize(nullptr);
    auto ad = LoadRewarded();
    ad->Show(nullptr);
    ad->Destroy();
    Settle();
    const auto log = service->CallLog();
    // Requests are logged when made and outcomes when delivered. The three requests come first,
    // and the Settle inside LoadRewarded then adds their three outcomes in the same order. Destroy
    // drops the pending show events, so the last Settle adds no line and the log ends at eight.
    const std::vector<std::string> starts = {"GatherConsent", "Initialize", "Load Rewarded unit=unit-r", "ConsentGathered",
                                             "Initialized", "Loaded Rewarded", "Show Rewarded", "Destroy Rewarded"};
    ASSERT_EQ(log.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(log[i].rfind(starts[i], 0), 0u) << log[i];
}

// A long session's log keeps its latest lines whole and in order, and lets the oldest go.
TEST_F(AdServiceTest, CallLogKeepsTheLatestLinesOfALongSession) {
    Make();
    for (int i = 0; i < 5000; ++i) {
        AdRequest request;
        request.AddExtra("n", std::to_string(i));
        // Never delivered, so the log holds only these request lines and the line numbers can be
        // worked out. A delivered load would add an outcome line in between.
        service->LoadInterstitialAd("unit-i", request, nullptr);
    }
    const auto log = service->CallLog();
    // The log may be trimmed in blocks, so the test accepts a range of sizes. The upper bound also
    // keeps the unsigned subtraction below from wrapping.
    ASSERT_GE(log.size(), 2048u);
    ASSERT_LE(log.size(), 4096u);
    // The last line must be n=4999 whatever was dropped. With 4096 lines kept, the first is n =
    // 5000 - 4096 = 904; with 2048 kept, it is n = 2952.
    for (std::size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(log[i], "Load Interstitial unit=unit-i n=" + std::to_string(5000 - log.size() + i));
}

// A show's record is whole from the moment it is raised and stays so after its ad is gone.
TEST_F(AdServiceTest, ShownRecordsOutliveTheirAds) {
    Make();
    std::vector<ShownAd> raised;
    // Copies each record as it is raised, so the loop below can compare what subscribers were told
    // with what the service stored.
    service->onAdShown().Subscribe([&](const ShownAd& shown) { raised.push_back(shown); });
    const std::string unit = "ca-app-pub-3940256099942544/5224354917";
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<RewardedAd> ad;
        service->LoadRewardedAd(unit, {}, [&](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError>) { ad = a; });
        Settle();
        ASSERT_TRUE(ad);
        ad->Show(nullptr);
        ad->Show(nullptr);  // refused: no second record
        ad->Destroy();
        Settle();
    }
    const auto shown = service->ShownAds();
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(raised.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].format, AdFormat::Rewarded);
        EXPECT_EQ(shown[i].adUnitId, unit);
        EXPECT_EQ(raised[i].adUnitId, unit);
        EXPECT_DOUBLE_EQ(raised[i].time, shown[i].time);
    }
    // Strictly later, because delivering each round's load moves the manual clock forward. This
    // needs default settings with a load latency above zero.
    EXPECT_LT(shown[0].time, shown[2].time);
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST(AdServiceSettings, JsonSetsNestedAndDottedKeys) {
    AdServiceSettings s;
    // Nested names are joined with dots, so an object under "fill" and a flat "fill.banner" reach
    // the same group of settings and may be mixed in one text.
    auto err = s.ApplyJson(R"({
        "fill": {"interstitial": false, "appOpen": false},
        "fill.banner": false,
        "loadLatency": 1.25, "showDuration": 3,
        "userAnswer": "CloseEarly", "userClicks": true,
        "consent": {"error": "Form failed.", "status": "Required", "canRequestAds": false},
        "initializeSucceeds": false,
        "reward": {"amount": 2.5, "type": "Gems"},
        "paid": {"valueMicros": 42, "currency": "EUR"}
    })");
    // The returned optional holds an error message, so empty means success, and the message is
    // printed if there is one.
    ASSERT_FALSE(err) << *err;
    EXPECT_FALSE(s.fillInterstitial);
    // The text does not mention this key, so it keeps its default.
    EXPECT_TRUE(s.fillRewarded);
    EXPECT_FALSE(s.fillAppOpen);
    EXPECT_FALSE(s.fillBanner);
    EXPECT_DOUBLE_EQ(s.loadLatency, 1.25);
    EXPECT_DOUBLE_EQ(s.showDuration, 3);
    EXPECT_EQ(s.userAnswer, FullScreenAnswer::CloseEarly);
    EXPECT_TRUE(s.userClicks);
    EXPECT_EQ(s.consentError, "Form failed.");
    EXPECT_EQ(s.consentStatus, ConsentStatus::Required);
    EXPECT_FALSE(s.canRequestAds);
    EXPECT_FALSE(s.initializeSucceeds);
    EXPECT_DOUBLE_EQ(s.rewardAmount, 2.5);
    EXPECT_EQ(s.rewardType, "Gems");
    EXPECT_EQ(s.paidValueMicros, 42);
    EXPECT_EQ(s.currencyCode, "EUR");

    // Applied over the settings already changed above: null clears the error text.
    ASSERT_FALSE(s.ApplyJson(R"({"consent": {"error": null}})"));
    EXPECT_FALSE(s.consentError);
}

TEST(AdServiceSettings, BadJsonIsRefusedWithAClearErrorAndChangesNothing) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The cases cover bad syntax, a root that is not an object, an unknown key, a wrong type and a
    // value out of range. 1e400 is beyond a double, whose largest value is about 1.8e308, and
    // 99999999999999999999 is beyond 64 bits, so neither may be rounded or wrapped into something
    // accepted.
    for (Case c : {Case{"{ not json", "not valid JSON"}, Case{"[1, 2]", "JSON object"},
                   Case{R"({"fill": {"video": true}})", "unknown key 'fill.video'"},
                   Case{R"({"loadLatency": 0.1, "fill.banner": "yes"})", "'fill.banner' expects true or false"},
                   Case{R"({"loadLatency": -1})", "'loadLatency' expects a number of 0 or more"},
                   Case{R"({"userAnswer": "Skip"})", "'userAnswer' expects EarnRewardAndClose"},
                   Case{R"({"consent": {"status": 3}})", "'consent.status' expects"},
                   Case{R"({"paid.valueMicros": 1.5})", "'paid.valueMicros' expects a whole number"},
                   Case{R"({"loadLatency": 1e400})", "number overflow parsing '1e400'"},
                   Case{R"({"paid.valueMicros": 99999999999999999999})", "'paid.valueMicros' expects a whole number"}}) {
        SCOPED_TRACE(c.text);
        AdServiceSettings s;
        auto err = s.ApplyJson(c.text);
        ASSERT_TRUE(err);
        EXPECT_NE(err->find(c.fragment), std::string::npos) << *err;
        // Matters most for the case where a valid loadLatency of 0.1 stands beside a bad
        // fill.banner: the good value must not be applied either.
        EXPECT_DOUBLE_EQ(s.loadLatency, AdServiceSettings{}.loadLatency) << "defaults kept";
        EXPECT_TRUE(s.fillBanner);
    }
}

TEST(AdServiceSettings, FlagsSetValuesAndABadOneChangesNothing) {
    AdServiceSettings s;
    // Flags use the same dotted keys as the JSON. A boolean may be written as 0, and text is taken
    // as it stands, spaces included.
    ASSERT_FALSE(s.ApplyFlags({"fill.rewarded=0", "loadLatency=2", "userAnswer=FailToOpen", "consent.error=Timed out",
                               "consent.status=NotRequired", "paid.valueMicros=900", "reward.type=Lives"}));
    EXPECT_FALSE(s.fillRewarded);
    EXPECT_DOUBLE_EQ(s.loadLatency, 2);
    EXPECT_EQ(s.userAnswer, FullScreenAnswer::FailToOpen);
    EXPECT_EQ(s.consentError, "Timed out");
    EXPECT_EQ(s.consentStatus, ConsentStatus::NotRequired);
    EXPECT_EQ(s.paidValueMicros, 900);
    EXPECT_EQ(s.rewardType, "Lives");
    // Nothing after the equals sign clears the error, as null does in JSON.
    ASSERT_FALSE(s.ApplyFlag("consent.error="));
    EXPECT_FALSE(s.consentError);

    struct Case {
        const char* flag;
        const char* fragment;
    };
    // A number must use up the whole value, so "1s" is refused and not read as 1. The byte \xff
    // never occurs in UTF-8, and \xc3 opens a two-byte character that is cut off here.
    for (Case c : {Case{"loadLatency", "not key=value"}, Case{"fill.video=true", "unknown key 'fill.video'"},
                   Case{"fill.banner=maybe", "'fill.banner'"}, Case{"loadLatency=fast", "'loadLatency'"},
                   Case{"loadLatency=1s", "'loadLatency'"}, Case{"loadLatency=-3", "0 or more"},
                   Case{"consent.status=Yes", "'consent.status' expects"},
                   Case{"loadLatency=\xff", "is not valid UTF-8"}, Case{"reward.type=Gems\xc3", "is not valid UTF-8"},
                   Case{"loadLatency=1e400", "'loadLatency'"}, Case{"paid.valueMicros=99999999999999999999", "'paid.valueMicros'"}}) {
        SCOPED_TRACE(c.flag);
        AdServiceSettings t;
        // The good flag comes first on purpose: applying flags one by one would already have
        // changed the settings when the bad one is met.
        auto err = t.ApplyFlags({"fill.interstitial=false", c.flag});
        ASSERT_TRUE(err);
        EXPECT_NE(err->find(c.fragment), std::string::npos) << *err;
        EXPECT_TRUE(t.fillInterstitial) << "the good flag before the bad one is not applied either";
    }
}

// The walker over nested keys recurses once per level; the reader stops a deep file first.
TEST(AdServiceSettings, NestingPastTheReadersLimitIsRefusedNotAStackOverflow) {
    std::string deep;
    // Builds 20000 objects, one inside the other, around the value 1. The braces balance, so the
    // text is well formed and depth is the only ground for refusing it before its unknown key is
    // looked at.
    for (int i = 0; i < 20000; ++i) deep += "{\"a\":";
    deep += "1" + std::string(20000, '}');
    AdServiceSettings s;
    auto err = s.ApplyJson(deep);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("nested deeper than"), std::string::npos) << *err;
}

TEST(AdServiceSettings, LoadFileReadsJsonAndNamesTheFileOnError) {
    auto dir = testing_support::UniqueTempDir("critter-ads");
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its own statement, so the files are
        // written out before LoadFile opens them.
        std::ofstream(dir / "good.json") << R"({"fill": {"rewarded": false}})";
        std::ofstream(dir / "bad.json") << R"({"fill": )";
        std::ofstream(dir / "huge.json") << R"({"loadLatency": 1e400})";
        std::ofstream(dir / "wrong.json") << R"({"loadLatency": "soon"})";
    }
    AdServiceSettings s;
    EXPECT_FALSE(s.LoadFile(dir / "good.json"));
    EXPECT_FALSE(s.fillRewarded);
    auto bad = s.LoadFile(dir / "bad.json");
    ASSERT_TRUE(bad);
    EXPECT_NE(bad->find("bad.json"), std::string::npos);
    // The first file fails while its number is being read, the second when the key's type is
    // checked. The file name must be in the message either way.
    for (const char* name : {"huge.json", "wrong.json"}) {
        auto err = s.LoadFile(dir / name);
        ASSERT_TRUE(err) << name;
        EXPECT_NE(err->find(name), std::string::npos) << *err;
    }
    auto missing = s.LoadFile(dir / "missing.json");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("cannot be read"), std::string::npos);
    // The same settings object went through four failed loads, and the value from good.json is
    // still there.
    EXPECT_FALSE(s.fillRewarded);
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// Threaded mode

TEST(AdServiceThreaded, LoadAndShowEndToEndThroughTheDispatcher) {
    // Declared before the service, so it outlives the service and the worker that posts to it.
    MainThreadDispatcher dispatcher;
    AdServiceSettings s;
    s.loadLatency = 0.01;
    s.rewardAmount = 3;
    AdService service(s, DeliveryMode::Threaded, dispatcher);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    bool offMain = false;

    // Plays the main loop: it drains on this thread and sleeps a little between rounds while the
    // worker runs in real time. The deadline of 10 seconds turns a lost answer into a failed test
    // instead of a hang, and the final call to done tells which of the two ended the loop.
    auto drainUntil = [&](auto done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            dispatcher.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };

    std::shared_ptr<RewardedAd> ad;
    // Callbacks run inside Drain on the test's own thread, so they can write to these locals
    // without a lock. The flag gathers any call that arrives on another thread.
    service.LoadRewardedAd("r", {}, [&](auto got, auto) {
        offMain |= std::this_thread::get_id() != mainThread;
        ad = got;
    });
    ASSERT_TRUE(drainUntil([&] { return ad != nullptr; }));
    ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->OnAdImpressionRecorded = [&] { events.push_back("impression"); };
    ad->OnAdPaid = [&](AdValue) { events.push_back("paid"); };
    ad->OnAdFullScreenContentClosed = [&] {
        offMain |= std::this_thread::get_id() != mainThread;
        events.push_back("closed");
    };
    ad->Show([&](Reward r) { events.push_back("reward " + std::to_string(int(r.Amount))); });
    // Waits for the close because it is the last event of a show. The check for an empty vector
    // has to come first, since back() on one is undefined.
    ASSERT_TRUE(drainUntil([&] { return !events.empty() && events.back() == "closed"; }));
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid", "reward 3", "closed"}));
    EXPECT_FALSE(offMain);
    // The manual controls do nothing here.
    EXPECT_FALSE(service.DeliverNext());
    ad->Destroy();
}

// Ads made on the worker while the main thread lets others go: each lands whole, once.
TEST(AdServiceThreaded, LoadsLandWholeWhileOthersAreLetGo) {
    MainThreadDispatcher dispatcher;
    AdServiceSettings s;
    s.loadLatency = 0.001;
    AdService service(s, DeliveryMode::Threaded, dispatcher);
    constexpr int kLoads = 120;
    std::vector<std::shared_ptr<InterstitialAd>> landed;
    std::vector<std::shared_ptr<BannerView>> views;
    int answers = 0;
    for (int i = 0; i < kLoads; ++i) {
        const std::string unit = "unit-" + std::to_string(i);
        // The unit name is captured by value because the loop's string is gone by the time a late
        // answer runs. The other captures outlive the loop, so references are enough.
        service.LoadInterstitialAd(unit, {}, [&, unit](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
            // Counted before the checks: a failed ASSERT leaves only this lambda, and the wait
            // below still sees that the answer came.
            ++answers;
            ASSERT_TRUE(ad);
            EXPECT_EQ(ad->AdUnitId(), unit);
            landed.push_back(std::move(ad));
            // Letting the older ads go while the worker is still making new ones.
            if (landed.size() > 4) {
                landed.front()->Destroy();
                landed.erase(landed.begin());
            }
        });
        auto view = service.CreateBannerView(unit, AdSize::Banner, AdPosition::Bottom);
        view->LoadAd(AdRequest{});
        // Odd-numbered views are destroyed right after asking for a load, which the worker may or
        // may not have begun to answer. The 60 even-numbered ones are kept and must finish
        // loading.
        if (i % 2)
            view->Destroy();
        else
            views.push_back(std::move(view));
        // Draining inside the loop mixes landings and releases with new requests, so the two
        // threads really overlap.
        dispatcher.Drain();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto viewsLoaded = [&] { return std::all_of(views.begin(), views.end(), [](const auto& v) { return v->IsLoaded(); }); };
    // Waits for both kinds of answer, since the last interstitial landing says nothing about the
    // banners still under way. Destroyed views are not waited for.
    while ((answers < kLoads || !viewsLoaded()) && std::chrono::steady_clock::now() < deadline) {
        dispatcher.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exactly one answer per load: a lost one would leave the count short, and one seen twice
    // would push it over.
    EXPECT_EQ(answers, kLoads);
    for (auto& ad : landed) ad->Destroy();
    for (auto& view : views) {
        EXPECT_TRUE(view->IsLoaded()) << view->AdUnitId();
        view->Destroy();
    }
    // The 4 remaining ads and 60 views have just been destroyed, so anything above 0 would be an
    // object that was counted when made but not when let go.
    EXPECT_EQ(service.LiveAdCount(), 0);
}
