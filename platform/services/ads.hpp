// Stand-in for the mobile advertising service: consent, start, full-screen ads and banners.
//
// It behaves like a real SDK as far as the game can tell: every answer comes later, from the
// service side, and reaches the game only as a callback posted to a MainThreadDispatcher, so game
// handlers run at the frame's Drain. What the network and the user do (fill, latency, the answer
// to a full-screen ad, the consent outcome, start success) is AdServiceSettings.
//
// Each pending answer is an action with a due time in real seconds. Threaded mode runs the
// actions on a worker thread against the steady clock; Manual mode never reads a clock: the host
// moves time with Advance(realNow) and tests may deliver actions one by one. Outcomes are decided
// from the settings at the moment of the request (or show). All state is behind one lock; game
// handlers are read and called on the main thread only. A destroyed ad or view drops its pending
// actions, and callbacks already posted for it check the flag when they run, so nothing arrives
// after Destroy().
//
// The service takes its working room when it starts: ads, views and their states live in blocks
// it keeps, unit names and response ids are kept inline, so creating a view or answering a load
// inside a frame asks nothing of the heap.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/short_name.hpp"

namespace platform::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* AdFormatName(AdFormat format);

// What the simulated user does with a full-screen ad.
enum class FullScreenAnswer { EarnRewardAndClose, CloseEarly, FailToOpen };
const char* FullScreenAnswerName(FullScreenAnswer answer);

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
const char* ConsentStatusName(ConsentStatus status);

enum class DeliveryMode { Threaded, Manual };

struct AdServiceSettings {
    bool fillInterstitial = true;
    bool fillRewarded = true;
    bool fillAppOpen = true;
    bool fillBanner = true;
    double loadLatency = 0.5;   // real seconds from a request (load, consent, start) to its answer
    double showDuration = 0.0;  // real seconds between a full-screen ad opening and closing
    FullScreenAnswer userAnswer = FullScreenAnswer::EarnRewardAndClose;
    bool userClicks = false;  // the user taps the ad once it is on screen
    std::optional<std::string> consentError;  // none: gathering succeeds
    ConsentStatus consentStatus = ConsentStatus::Obtained;
    bool canRequestAds = true;
    bool initializeSucceeds = true;
    double rewardAmount = 1.0;
    std::string rewardType = "Reward";
    std::int64_t paidValueMicros = 1500;
    std::string currencyCode = "USD";

    bool Fills(AdFormat format) const;

    // Keys, in a JSON object (nested objects join their keys with '.') or as "key=value" flags:
    // fill.interstitial, fill.rewarded, fill.appOpen, fill.banner, loadLatency, showDuration,
    // userAnswer, userClicks, consent.error (JSON null or an empty flag value: none),
    // consent.status, consent.canRequestAds, initializeSucceeds, reward.amount, reward.type,
    // paid.valueMicros, paid.currency.
    // Each returns an error text, or none on success; on error nothing is changed.
    std::optional<std::string> ApplyJson(std::string_view text);
    std::optional<std::string> LoadFile(const std::filesystem::path& path);
    std::optional<std::string> ApplyFlag(std::string_view keyValue);
    std::optional<std::string> ApplyFlags(const std::vector<std::string>& flags);
};

struct AdRequest {
    std::map<std::string, std::string> extras;
    AdRequest& AddExtra(std::string key, std::string value);
};

struct AdError {
    int code = 0;
    std::string message;
    const std::string& GetMessage() const { return message; }
};
using LoadAdError = AdError;

struct AdValue {
    std::int64_t Value = 0;  // millionths of the currency unit
    std::string CurrencyCode;
};

struct Reward {
    double Amount = 0;
    std::string Type;
};

struct ResponseInfo {
    ShortName responseId;
    ShortName adUnitId;
    AdFormat format = AdFormat::Banner;
    std::string ToString() const;
    // The same text added to the end of `text`, which keeps its room from one line to the next.
    void AppendTo(std::string& text) const;
};

struct InitializationStatus {
    std::string description;
};

enum class AdSize { Banner, MediumRectangle };
int AdSizeWidth(AdSize size);
int AdSizeHeight(AdSize size);
const char* AdSizeName(AdSize size);

enum class AdPosition { Bottom };

namespace detail {
struct Core;
struct AdState;
template <class T>
struct BlockAllocator;
}  // namespace detail

// Shared part of the interstitial, rewarded and app-open ads. Handlers are set and called on the
// main thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;

    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd();

    // True while loaded, not yet shown and not destroyed.
    bool CanShowAd() const;
    bool IsDestroyed() const;
    void Destroy();
    std::optional<ResponseInfo> GetResponseInfo() const;
    AdFormat Format() const;
    std::string_view AdUnitId() const;

protected:
    FullScreenAd(std::shared_ptr<detail::Core> core, std::shared_ptr<detail::AdState> state);
    void ShowWith(std::function<void(Reward)> onReward);

private:
    friend struct detail::Core;
    std::shared_ptr<detail::Core> core_;
    std::shared_ptr<detail::AdState> state_;
};

class InterstitialAd final : public FullScreenAd {
public:
    void Show();

private:
    friend struct detail::Core;
    template <class>
    friend struct detail::BlockAllocator;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd final : public FullScreenAd {
public:
    // onUserEarnedReward runs on the main thread when the user earns the reward.
    void Show(std::function<void(Reward)> onUserEarnedReward);

private:
    friend struct detail::Core;
    template <class>
    friend struct detail::BlockAllocator;
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd final : public FullScreenAd {
public:
    void Show();

private:
    friend struct detail::Core;
    template <class>
    friend struct detail::BlockAllocator;
    using FullScreenAd::FullScreenAd;
};

// A banner view. A new view is visible, as a real one is; Show/Hide act at once. Each loaded
// creative records one impression (and one paid event) the first time it is visible.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    std::function<void()> OnBannerAdLoaded;
    std::function<void(LoadAdError)> OnBannerAdLoadFailed;
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;

    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    ~BannerView();

    // A newer load replaces one still in flight (the older one answers nothing).
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool IsVisible() const;
    bool IsLoaded() const;
    bool IsDestroyed() const;
    AdSize Size() const;
    AdPosition Position() const;
    std::string_view AdUnitId() const;
    std::optional<ResponseInfo> GetResponseInfo() const;

private:
    friend struct detail::Core;
    friend class AdService;
    template <class>
    friend struct detail::BlockAllocator;
    BannerView(std::shared_ptr<detail::Core> core, std::shared_ptr<detail::AdState> state);
    std::shared_ptr<detail::Core> core_;
    std::shared_ptr<detail::AdState> state_;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)>;

struct PendingAction {
    double due = 0;     // real seconds on the service clock
    std::string what;   // e.g. "Rewarded.OnAdFullScreenContentClosed"
};

struct ShownAd {
    AdFormat format = AdFormat::Interstitial;
    ShortName adUnitId;
    FullScreenAnswer answer = FullScreenAnswer::EarnRewardAndClose;
    double time = 0;  // service clock at Show
};

class AdService {
public:
    explicit AdService(AdServiceSettings settings = {}, DeliveryMode mode = DeliveryMode::Manual,
                       MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance());
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    DeliveryMode Mode() const;
    AdServiceSettings Settings() const;
    // Takes effect for requests and shows made from now on.
    void SetSettings(AdServiceSettings settings);

    // Consent. Status is Unknown and ads may not be requested until a gathering completes.
    void GatherConsent(std::function<void(std::optional<std::string>)> onComplete);
    ConsentStatus GetConsentStatus() const;
    bool CanRequestAds() const;
    void ResetConsentInformation();

    // Start. The callback gets a status, or none when the start failed.
    void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete);
    bool IsInitialized() const;

    // The completion gets exactly one of an ad and an error.
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<InterstitialAd> onLoaded);
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> onLoaded);
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> onLoaded);
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position);

    // Manual mode only (no effect in Threaded mode). Advance posts every action due at or before
    // realNow, in due order; time never runs back. DeliverNext posts the earliest action whatever
    // its due time (moving the clock up to it); DeliverAll repeats that up to `limit` times.
    void Advance(double realNow);
    bool DeliverNext();
    std::size_t DeliverAll(std::size_t limit = 10000);
    std::vector<PendingAction> Pending() const;
    double Now() const;

    // What happened, for tests and the play log: the latest 4,096 lines of the log and the
    // latest 256 shows at most (a session that fills one lets its older half go).
    std::vector<std::string> CallLog() const;
    std::vector<ShownAd> ShownAds() const;
    // Each full-screen show as it is recorded, on the thread that asked for it (the game's).
    Event<const ShownAd&>& onAdShown();
    // Ads and views handed out and not yet destroyed.
    int LiveAdCount() const;

private:
    std::shared_ptr<detail::Core> core_;
};

}  // namespace platform::ads
