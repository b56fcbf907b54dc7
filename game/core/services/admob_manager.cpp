#include "game/core/services/admob_manager.hpp"

#include <charconv>

#include "platform/log.hpp"
#include "platform/scene.hpp"
#include "platform/services/dispatcher.hpp"
#include "platform/services/phone.hpp"
#include "platform/time.hpp"

using namespace platform;
using namespace platform::ads;

namespace {

// A number as the log shows it, kept in its own room: the shortest text that reads back as the
// same double ("1", "0.0015"), or a plain integer.
struct Decimal {
    char text[32];
    std::size_t size = 0;
    operator std::string_view() const { return {text, size}; }
};

template <class T>
Decimal Number(T v) {
    Decimal d;
    d.size = static_cast<std::size_t>(std::to_chars(d.text, d.text + sizeof d.text, v).ptr - d.text);
    return d;
}

// An ad's response info as a part of a line; nothing when there is none.
struct Response {
    const std::optional<ResponseInfo>& info;
};

void Append(std::string& line, std::string_view part) { line.append(part); }
void Append(std::string& line, Response part) {
    if (part.info) part.info->AppendTo(line);
}

// The text every line is joined in, kept from line to line, with room for the longest line the
// layer writes from the first, so that a line asks nothing of the heap. One for all kinds of
// line, so the room is taken once, at the layer's first line and not at the first of each kind.
// The layer logs on the main thread only, and each line goes to the log before the next is begun.
std::string& LineText() {
    static std::string line = [] {
        std::string room;
        room.reserve(512);
        return room;
    }();
    return line;
}

template <class... Parts>
void LogLine(LogLevel level, const Parts&... parts) {
    std::string& line = LineText();
    line.clear();
    (Append(line, parts), ...);
    Debug::Write(level, line);
}

// The three paid lines: raw millionths, the value in currency units, and the revenue.
void LogPaid(const char* dotted, const char* plain, const char* revenue, const AdValue& value) {
    const Decimal units = Number(static_cast<double>(value.Value) / 1000000.0);
    LogLine(LogLevel::Info, dotted, " paid ", Number(value.Value), " ", value.CurrencyCode, ".");
    LogLine(LogLevel::Info, plain, " paid ", units, " ", value.CurrencyCode);
    if (revenue) LogLine(LogLevel::Info, revenue, " revenue: ", units, " ", value.CurrencyCode);
}

// Frees an ad and makes sure none of our handlers can run for it again.
void ReleaseAd(FullScreenAd& ad) {
    ad.OnAdPaid = nullptr;
    ad.OnAdImpressionRecorded = nullptr;
    ad.OnAdClicked = nullptr;
    ad.OnAdFullScreenContentOpened = nullptr;
    ad.OnAdFullScreenContentClosed = nullptr;
    ad.OnAdFullScreenContentFailed = nullptr;
    ad.Destroy();
}

void Release(BannerView& view) {
    view.OnBannerAdLoaded = nullptr;
    view.OnBannerAdLoadFailed = nullptr;
    view.OnAdPaid = nullptr;
    view.OnAdImpressionRecorded = nullptr;
    view.OnAdClicked = nullptr;
    view.OnAdFullScreenContentOpened = nullptr;
    view.OnAdFullScreenContentClosed = nullptr;
    view.Destroy();
}

void DestroyBanner(std::shared_ptr<BannerView>& view) {
    if (!view) return;
    Debug::Log("Destroying banner view.");
    Release(*view);
    view.reset();
}

void HideBanner(BannerView* view) {
    if (!view) return;
    Debug::Log("Hiding banner view.");
    view->Hide();
}

// The service's load call of each format.
void SendLoad(const std::string& unitId, LoadCallback<InterstitialAd> done) {
    Phone::Ads().LoadInterstitialAd(unitId, AdRequest{}, std::move(done));
}
void SendLoad(const std::string& unitId, LoadCallback<RewardedAd> done) {
    Phone::Ads().LoadRewardedAd(unitId, AdRequest{}, std::move(done));
}
void SendLoad(const std::string& unitId, LoadCallback<AppOpenAd> done) {
    Phone::Ads().LoadAppOpenAd(unitId, AdRequest{}, std::move(done));
}

}  // namespace

// ---- the full-screen slots ----

const FullScreenFormat AdmobManager::kInterstitialFormat{
    "Interstitial ad", "Interstitial ad", true, "Loading interstitial ad.", "Destroying interstitial ad.",
    "Unexpected error: Interstitial load event fired with null ad and null error.", LogLevel::Info,
    /*failedLoadHidesOverlay=*/true, /*coversScreen=*/true, &AdmobManager::LoadADMOBINTERTIAL};
const FullScreenFormat AdmobManager::kRewardedFormat{
    "Rewarded ad", "Rewarded ad", true, "Loading rewarded ad.", "Destroying rewarded ad.",
    "Unexpected error: Rewarded load event fired with null ad and null error.", LogLevel::Error,
    /*failedLoadHidesOverlay=*/false, /*coversScreen=*/true, &AdmobManager::LoadAdmobRewardedAd};
const FullScreenFormat AdmobManager::kAppOpenFormat{
    "App open ad", "App Open ad", false, "Loading app open ad Tovan.", "Destroying app open ad.",
    "Unexpected error: App open ad load event fired with  null ad and null error.", LogLevel::Error,
    /*failedLoadHidesOverlay=*/false, /*coversScreen=*/false, &AdmobManager::LoadAdAPPOPEN};

template <class Ad>
void FullScreenSlot<Ad>::Load(AdmobManager& layer, const std::string& unitId) {
    if (inFlight_) {
        LogLine(LogLevel::Info, format_.name, " load not sent: one is already in flight.");
        return;
    }
    if (!layer.AdsAllowed()) {
        LogLine(LogLevel::Warning, format_.name, " load not sent: ads may not be requested under the current consent.");
        return;
    }
    Destroy();
    Debug::Log(format_.loading);
    inFlight_ = true;
    // The slot lives as long as its layer, so a live layer means a live slot.
    Ref<AdmobManager> self(&layer);
    SendLoad(unitId, [self, slot = this](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
        if (auto* m = self.alive())
            slot->Landed(*m, std::move(ad), error);
        else if (ad)
            ReleaseAd(*ad);
    });
}

template <class Ad>
void FullScreenSlot<Ad>::Landed(AdmobManager& layer, std::shared_ptr<Ad> ad, const std::optional<LoadAdError>& error) {
    inFlight_ = false;
    if (error) {
        if (format_.failedLoadHidesOverlay) layer.SetOverlay(false);
        LogLine(format_.loadFailureLevel, format_.name, " failed to load an ad with error : ", error->GetMessage());
        return;
    }
    if (!ad) {
        Debug::Write(format_.loadFailureLevel, format_.emptyLoad);
        return;
    }
    LogLine(LogLevel::Info, format_.name, " loaded with response : ", Response{ad->GetResponseInfo()});
    if (ad_ && ad_ != ad) Destroy();
    ad_ = std::move(ad);
    layer.RegisterEventHandlersFor(*ad_);
}

template <class Ad>
void FullScreenSlot<Ad>::Destroy() {
    if (!ad_) return;
    Debug::Log(format_.destroying);
    Release();
}

template <class Ad>
void FullScreenSlot<Ad>::Release() {
    if (ad_) ReleaseAd(*ad_);
    ad_.reset();
}

template <class Ad>
void FullScreenSlot<Ad>::Listen(AdmobManager& layer, Ad& ad) const {
    // The format is a constant of the layer and outlives every ad, so the handlers reach its
    // name through it; with the layer's handle beside it they fit the handler's own room.
    const FullScreenFormat& f = format_;
    Ref<AdmobManager> self(&layer);
    ad.OnAdPaid = [&f](AdValue value) { LogPaid(f.name, f.paidName, f.paidRevenue ? f.name : nullptr, value); };
    ad.OnAdImpressionRecorded = [&f] { LogLine(LogLevel::Info, f.name, " recorded an impression."); };
    ad.OnAdClicked = [&f] { LogLine(LogLevel::Info, f.name, " was clicked."); };
    ad.OnAdFullScreenContentOpened = [&f] { LogLine(LogLevel::Info, f.name, " full screen content opened."); };
    if (f.coversScreen) {
        ad.OnAdFullScreenContentClosed = [self, &f] {
            auto* m = self.alive();
            if (!m) return;
            m->SetOverlay(false);
            m->StartCoroutine(m->SetAdmobEvent(), "SetAdmobEvent");
            (m->*f.reload)();
            LogLine(LogLevel::Info, f.name, " full screen content closed.");
        };
        ad.OnAdFullScreenContentFailed = [self, &f](AdError error) {
            if (auto* m = self.alive()) m->SetOverlay(false);
            LogLine(LogLevel::Error, f.name, " failed to open full screen content with error : ", error.GetMessage());
        };
    } else {
        ad.OnAdFullScreenContentClosed = [self, &f] {
            LogLine(LogLevel::Info, f.name, " full screen content closed.");
            if (auto* m = self.alive()) (m->*f.reload)();
        };
        ad.OnAdFullScreenContentFailed = [&f](AdError error) {
            LogLine(LogLevel::Error, f.name, " failed to open full screen content with error : ", error.GetMessage());
        };
    }
}

template class FullScreenSlot<InterstitialAd>;
template class FullScreenSlot<RewardedAd>;
template class FullScreenSlot<AppOpenAd>;

Ref<AdmobManager> AdmobManager::_instance;

AdmobManager* AdmobManager::Instance() {
    if (!_instance.alive()) {
        if (auto* found = FindObjectOfType<AdmobManager>()) {
            _instance = found;
            DontDestroyOnLoad(found->gameObject());
        }
    }
    return _instance.alive();
}

// ---- creation and first frame ----

void AdmobManager::Awake() {
    isAdmobEvent = false;
    // The dispatcher runs for the whole process and the host drains it every frame; touching it
    // here makes sure it exists before the first request goes out.
    (void)MainThreadDispatcher::Instance();
    _consentController = &Phone::Ads();

    admobrewardedlID = adSettings.AdmobRewardedId();
    admobBannerID = adSettings.AdmobBannerId();
    admobBannerIDlarge = adSettings.AdmobBannerIdLarge();
    admobInterstitialID1 = adSettings.AdmobInterstitialId();
    admobappopenlID = adSettings.AdmobAppOpenId();

    if (!_instance.alive()) {
        _instance = this;
        DontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
        Destroy(gameObject());
    }
}

void AdmobManager::Start() {
    InitializeAdmobConsent();
    StartCoroutine(LoadScene(), "LoadScene");
}

void AdmobManager::OnDestroy() { ReleaseAll(); }

// A world torn down without callbacks still frees what the layer holds.
AdmobManager::~AdmobManager() { ReleaseAll(); }

void AdmobManager::ReleaseAll() {
    // Only at the end of the process (or of a test): nothing we hold may outlive us.
    _interstitialAd.Release();
    _rewardedAd.Release();
    _appOpenAd.Release();
    for (BannerView* view : {_bannerViewSmall.get(), _bannerViewrec.get()})
        if (view) Release(*view);
    _bannerViewSmall.reset();
    _bannerViewrec.reset();
    _pendingRewardAction = nullptr;
}

// ---- consent and start ----

void AdmobManager::InitializeAdmobConsent() {
    Debug::Log("Gathering consent.");
    Ref<AdmobManager> self(this);
    _consentController->GatherConsent([self](std::optional<std::string> error) {
        if (auto* m = self.alive()) m->OnConsentGathered(error);
    });
}

void AdmobManager::OnConsentGathered(const std::optional<std::string>& error) {
    if (error)
        Debug::LogError("Failed to gather consent with error: " + *error);
    else
        Debug::Log(std::string("Consent status updated: ") + ConsentStatusName(_consentController->GetConsentStatus()));
    if (_consentController->CanRequestAds()) InitializeAdmobSDK();
}

void AdmobManager::InitializeAdmobSDK() {
    Ref<AdmobManager> self(this);
    Phone::Ads().Initialize([self](std::optional<InitializationStatus> status) {
        if (auto* m = self.alive()) m->OnInitialized(status);
    });
}

void AdmobManager::OnInitialized(const std::optional<InitializationStatus>& status) {
    if (!status) {
        Debug::LogError("Mobile ads failed to start.");
        return;
    }
    Debug::Log("Mobile ads start complete.");
    LoadAdAPPOPEN();
    StartCoroutine(LoadAllAdsSequentially(), "LoadAllAdsSequentially");
}

Routine AdmobManager::LoadAllAdsSequentially() {
    co_await WaitForSecondsRealtime{1};
    LoadAdBannerSmallOLD();
    co_await WaitForSecondsRealtime{1};
    LoadADMOBINTERTIAL();
    co_await WaitForSecondsRealtime{1};
    LoadAdRECBANNER();
    co_await WaitForSecondsRealtime{1};
    LoadAdmobRewardedAd();
}

void AdmobManager::ResetConsent() {
    _consentController->ResetConsentInformation();
    // Until the new answer allows ads, no banner stays on screen either.
    HideAdmobSmallBanner();
    HideAdmobRECBanner();
    InitializeAdmobConsent();
}

// ---- launch ----

Routine AdmobManager::LoadScene() {
    float timer = 0;
    for (;;) {
        if (Showable(appOpenAd().get())) break;
        if (timer >= 7.0f) break;
        timer += Time::deltaTime;
        co_await WaitNextFrame{};
    }
    if (Showable(appOpenAd().get())) ShowAdAPPOPEN();
    co_await LoadSceneAsync();
}

Routine AdmobManager::LoadSceneAsync() {
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(SceneName);
    if (!op) {
        // Nothing would ever replace the boot scene; say so plainly rather than wait forever.
        Debug::LogError("The first gameplay scene \"" + SceneName + "\" is not in the build; staying on the boot scene.");
        co_return;
    }
    op->allowSceneActivation = false;
    while (op->progress < 0.9f) co_await WaitNextFrame{};
    op->allowSceneActivation = true;
    _launchAdShown = true;
}

void AdmobManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (!isAdmobEvent && _launchAdShown) ShowAdAPPOPEN();
}

// ---- rules shared by the loads and shows ----

bool AdmobManager::AdsAllowed() const { return _consentController && _consentController->CanRequestAds(); }

bool AdmobManager::Showable(const FullScreenAd* ad) const { return ad && ad->CanShowAd() && AdsAllowed(); }

void AdmobManager::SetOverlay(bool active) {
    if (auto* overlay = loadingScreen.alive()) overlay->SetActive(active);
}

Routine AdmobManager::SetAdmobEvent() {
    co_await WaitForSecondsRealtime{3};
    isAdmobEvent = false;
}

void AdmobManager::Setadmobevent2() { StartCoroutine(SetAdmobEvent(), "SetAdmobEvent"); }

// ---- interstitial ----

void AdmobManager::LoadADMOBINTERTIAL() { _interstitialAd.Load(*this, admobInterstitialID1); }

void AdmobManager::DestroyAdMOBINTERTIAL() { _interstitialAd.Destroy(); }

void AdmobManager::ShowAdMOBINTERRIAL() {
    if (Showable(interstitialAd().get())) {
        SetOverlay(true);
        StartCoroutine(ShowInterstitialWithDelay(), "ShowInterstitialWithDelay");
        return;
    }
    Debug::LogWarning("Interstitial ad not ready, loading new one...");
    SetOverlay(false);
    LoadADMOBINTERTIAL();
}

Routine AdmobManager::ShowInterstitialWithDelay() {
    co_await WaitForSecondsRealtime{0.2f};
    ShowAdMOBINTERRIALMAIN();
}

void AdmobManager::ShowAdMOBINTERRIALMAIN() {
    SetOverlay(false);
    isAdmobEvent = true;
    Debug::Log("Showing interstitial ad.");
    if (Showable(interstitialAd().get())) interstitialAd()->Show();
}

void AdmobManager::RegisterEventHandlersIntertial(InterstitialAd& ad) { _interstitialAd.Listen(*this, ad); }

// ---- rewarded ----

void AdmobManager::LoadAdmobRewardedAd() { _rewardedAd.Load(*this, admobrewardedlID); }

void AdmobManager::DestroyAd() { _rewardedAd.Destroy(); }

void AdmobManager::ShowAdmobRewardedAd(std::function<void()> onRewarded) {
    if (Showable(rewardedAd().get())) {
        SetOverlay(true);
        _pendingRewardAction = std::move(onRewarded);
        StartCoroutine(ShowRewardedWithDelay(), "ShowRewardedWithDelay");
        return;
    }
    Debug::LogWarning("Rewarded ad not ready, loading new one...");
    SetOverlay(false);
    LoadAdmobRewardedAd();
}

Routine AdmobManager::ShowRewardedWithDelay() {
    co_await WaitForSecondsRealtime{0.2f};
    ShowAdmobRewardedAdMain();
}

void AdmobManager::ShowAdmobRewardedAdMain() {
    SetOverlay(false);
    isAdmobEvent = true;
    Debug::Log("Showing rewarded ad.");
    if (!Showable(rewardedAd().get())) return;
    Ref<AdmobManager> self(this);
    rewardedAd()->Show([self](Reward reward) {
        if (auto* m = self.alive()) m->OnUserEarnedReward(reward);
    });
}

void AdmobManager::OnUserEarnedReward(const Reward& reward) {
    // Taken out before the call, so that a request made from inside the reward keeps its own.
    std::function<void()> action = std::move(_pendingRewardAction);
    _pendingRewardAction = nullptr;
    if (action) action();
    LogLine(LogLevel::Info, "Rewarded ad granted a reward: ", Number(reward.Amount), " ", reward.Type);
}

void AdmobManager::RegisterEventHandlers(RewardedAd& ad) { _rewardedAd.Listen(*this, ad); }

// ---- app open ----

void AdmobManager::LoadAdAPPOPEN() {
    // A stored app-open ad that can still show is kept.
    if (appOpenAd() && appOpenAd()->CanShowAd()) return;
    _appOpenAd.Load(*this, admobappopenlID);
}

void AdmobManager::DestroyAdAPPOPEN() { _appOpenAd.Destroy(); }

void AdmobManager::ShowAdAPPOPEN() {
    if (Showable(appOpenAd().get())) {
        Debug::Log("Showing app open ad.");
        appOpenAd()->Show();
        return;
    }
    Debug::LogError("App open ad is not ready yet.");
    LoadAdAPPOPEN();
}

void AdmobManager::RegisterEventHandlersAPPOPEN(AppOpenAd& ad) { _appOpenAd.Listen(*this, ad); }

void AdmobManager::LogResponseInfo() {
    if (appOpenAd()) LogLine(LogLevel::Info, Response{appOpenAd()->GetResponseInfo()});
}

// ---- banners ----

void AdmobManager::CreateBannerView() {
    Debug::Log("Creating banner view.");
    if (_bannerViewSmall) DestroyAdBANNER();
    _bannerViewSmall = Phone::Ads().CreateBannerView(admobBannerID, AdSize::Banner, AdPosition::Bottom);
    ListenToAdEventsSMALLBANNER(*_bannerViewSmall);
    Debug::Log("Banner view created.");
}

void AdmobManager::DestroyAdBANNER() { DestroyBanner(_bannerViewSmall); }

void AdmobManager::LoadBanner(std::shared_ptr<BannerView>& view, void (AdmobManager::*create)(),
                              const AdRequest& request, bool showAfterLoad) {
    if (!AdsAllowed()) {
        Debug::LogWarning("Banner ad load not sent: ads may not be requested under the current consent.");
        return;
    }
    if (!view) (this->*create)();
    Debug::Log("Loading banner ad.");
    view->LoadAd(request);
    if (showAfterLoad)
        view->Show();
    else
        view->Hide();
}

void AdmobManager::ShowBanner(BannerView* view, void (AdmobManager::*load)()) {
    if (!view) {
        (this->*load)();
        return;
    }
    if (!AdsAllowed()) {
        Debug::LogWarning("Banner view stays hidden: ads may not be requested under the current consent.");
        return;
    }
    Debug::Log("Showing banner view.");
    view->Show();
}

void AdmobManager::LoadAdBannerSmallOLD() {
    LoadBanner(_bannerViewSmall, &AdmobManager::CreateBannerView, AdRequest{}, false);
}

void AdmobManager::LoadAdMobBannerSmallCollisble2() {
    AdRequest request;
    request.AddExtra("collapsible", "bottom");
    LoadBanner(_bannerViewSmall, &AdmobManager::CreateBannerView, request, true);
}

void AdmobManager::CreateBannerViewREC() {
    Debug::Log("Creating banner view.");
    if (_bannerViewrec) DestroyAdRECBANNER();
    _bannerViewrec = Phone::Ads().CreateBannerView(admobBannerIDlarge, AdSize::MediumRectangle, AdPosition::Bottom);
    ListenToAdEventsRECBANNER(*_bannerViewrec);
    _bannerViewrec->Hide();
    Debug::Log("Banner view created.");
}

void AdmobManager::DestroyAdRECBANNER() { DestroyBanner(_bannerViewrec); }

void AdmobManager::LoadAdRECBANNER() {
    LoadBanner(_bannerViewrec, &AdmobManager::CreateBannerViewREC, AdRequest{}, false);
}

void AdmobManager::ShowAdmobSmallBannerOLD() {
    ShowBanner(_bannerViewSmall.get(), &AdmobManager::LoadAdBannerSmallOLD);
}
void AdmobManager::HideAdmobSmallBanner() { HideBanner(_bannerViewSmall.get()); }
void AdmobManager::ShowAdmobRECBanner() { ShowBanner(_bannerViewrec.get(), &AdmobManager::LoadAdRECBANNER); }
void AdmobManager::HideAdmobRECBanner() { HideBanner(_bannerViewrec.get()); }

namespace {
void ListenToBanner(BannerView& view, const char* loadedPrefix) {
    // The handler lives in the view and the service calls it only on a live view, so a plain
    // pointer reaches it; it also fits the handler's own room, where a weak handle would not.
    view.OnBannerAdLoaded = [v = &view, loadedPrefix] { LogLine(LogLevel::Info, loadedPrefix, Response{v->GetResponseInfo()}); };
    view.OnBannerAdLoadFailed = [](LoadAdError error) {
        LogLine(LogLevel::Error, "Banner view failed to load an ad with error : ", error.GetMessage());
    };
    view.OnAdPaid = [](AdValue value) { LogPaid("Banner view", "Banner view", "Banner view", value); };
    view.OnAdImpressionRecorded = [] { Debug::Log("Banner view recorded an impression."); };
    view.OnAdClicked = [] { Debug::Log("Banner view was clicked."); };
    view.OnAdFullScreenContentOpened = [] { Debug::Log("Banner view full screen content opened."); };
    view.OnAdFullScreenContentClosed = [] { Debug::Log("Banner view full screen content closed."); };
}
}  // namespace

void AdmobManager::ListenToAdEventsSMALLBANNER(BannerView& view) {
    ListenToBanner(view, "Banner Small view loaded an ad with response : ");
}

void AdmobManager::ListenToAdEventsRECBANNER(BannerView& view) {
    ListenToBanner(view, "Banner view loaded an ad with response : ");
}
