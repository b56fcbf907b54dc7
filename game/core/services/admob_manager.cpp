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

// The shortest text that reads back as the same double ("1", "0.0015"), as the log shows numbers.
std::string Number(double v) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

std::string Describe(const std::optional<ResponseInfo>& info) { return info ? info->ToString() : std::string(); }

// The three paid lines: raw millionths, the value in currency units, and the revenue.
void LogPaid(const std::string& dotted, const std::string& plain, const char* revenue, const AdValue& value) {
    const std::string units = Number(static_cast<double>(value.Value) / 1000000.0);
    Debug::Log(dotted + " paid " + std::to_string(value.Value) + " " + value.CurrencyCode + ".");
    Debug::Log(plain + " paid " + units + " " + value.CurrencyCode);
    if (revenue) Debug::Log(std::string(revenue) + " revenue: " + units + " " + value.CurrencyCode);
}

// Frees an ad and makes sure none of our handlers can run for it again.
void Release(FullScreenAd& ad) {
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

}  // namespace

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
    for (FullScreenAd* ad : {static_cast<FullScreenAd*>(_interstitialAd.get()), static_cast<FullScreenAd*>(_rewardedAd.get()),
                             static_cast<FullScreenAd*>(_appOpenAd.get())})
        if (ad) Release(*ad);
    for (BannerView* view : {_bannerViewSmall.get(), _bannerViewrec.get()})
        if (view) Release(*view);
    _interstitialAd.reset();
    _rewardedAd.reset();
    _appOpenAd.reset();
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
        if (Showable(_appOpenAd.get())) break;
        if (timer >= 7.0f) break;
        timer += Time::deltaTime;
        co_await WaitNextFrame{};
    }
    if (Showable(_appOpenAd.get())) ShowAdAPPOPEN();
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

bool AdmobManager::MayLoad(Slot slot, const char* what) {
    if (loadInFlight_[slot]) {
        Debug::Log(std::string(what) + " not sent: one is already in flight.");
        return false;
    }
    if (!AdsAllowed()) {
        Debug::LogWarning(std::string(what) + " not sent: ads may not be requested under the current consent.");
        return false;
    }
    return true;
}

void AdmobManager::SetOverlay(bool active) {
    if (auto* overlay = loadingScreen.alive()) overlay->SetActive(active);
}

Routine AdmobManager::SetAdmobEvent() {
    co_await WaitForSecondsRealtime{3};
    isAdmobEvent = false;
}

void AdmobManager::Setadmobevent2() { StartCoroutine(SetAdmobEvent(), "SetAdmobEvent"); }

// ---- interstitial ----

void AdmobManager::LoadADMOBINTERTIAL() {
    if (!MayLoad(kInterstitial, "Interstitial ad load")) return;
    if (_interstitialAd) DestroyAdMOBINTERTIAL();
    Debug::Log("Loading interstitial ad.");
    loadInFlight_[kInterstitial] = true;
    Ref<AdmobManager> self(this);
    Phone::Ads().LoadInterstitialAd(admobInterstitialID1, AdRequest{},
                                    [self](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
                                        if (auto* m = self.alive())
                                            m->OnInterstitialLoaded(std::move(ad), error);
                                        else if (ad)
                                            Release(*ad);
                                    });
}

void AdmobManager::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, const std::optional<LoadAdError>& error) {
    loadInFlight_[kInterstitial] = false;
    if (error) {
        SetOverlay(false);
        Debug::Log("Interstitial ad failed to load an ad with error : " + error->GetMessage());
        return;
    }
    if (!ad) {
        Debug::Log("Unexpected error: Interstitial load event fired with null ad and null error.");
        return;
    }
    Debug::Log("Interstitial ad loaded with response : " + Describe(ad->GetResponseInfo()));
    if (_interstitialAd && _interstitialAd != ad) DestroyAdMOBINTERTIAL();
    _interstitialAd = std::move(ad);
    RegisterEventHandlersIntertial(*_interstitialAd);
}

void AdmobManager::DestroyAdMOBINTERTIAL() {
    if (!_interstitialAd) return;
    Debug::Log("Destroying interstitial ad.");
    Release(*_interstitialAd);
    _interstitialAd.reset();
}

void AdmobManager::ShowAdMOBINTERRIAL() {
    if (Showable(_interstitialAd.get())) {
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
    if (Showable(_interstitialAd.get())) _interstitialAd->Show();
}

void AdmobManager::RegisterEventHandlersIntertial(InterstitialAd& ad) {
    Ref<AdmobManager> self(this);
    ad.OnAdPaid = [](AdValue value) { LogPaid("Interstitial ad", "Interstitial ad", "Interstitial ad", value); };
    ad.OnAdImpressionRecorded = [] { Debug::Log("Interstitial ad recorded an impression."); };
    ad.OnAdClicked = [] { Debug::Log("Interstitial ad was clicked."); };
    ad.OnAdFullScreenContentOpened = [] { Debug::Log("Interstitial ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        auto* m = self.alive();
        if (!m) return;
        m->SetOverlay(false);
        m->StartCoroutine(m->SetAdmobEvent(), "SetAdmobEvent");
        m->LoadADMOBINTERTIAL();
        Debug::Log("Interstitial ad full screen content closed.");
    };
    ad.OnAdFullScreenContentFailed = [self](AdError error) {
        if (auto* m = self.alive()) m->SetOverlay(false);
        Debug::LogError("Interstitial ad failed to open full screen content with error : " + error.GetMessage());
    };
}

// ---- rewarded ----

void AdmobManager::LoadAdmobRewardedAd() {
    if (!MayLoad(kRewarded, "Rewarded ad load")) return;
    if (_rewardedAd) DestroyAd();
    Debug::Log("Loading rewarded ad.");
    loadInFlight_[kRewarded] = true;
    Ref<AdmobManager> self(this);
    Phone::Ads().LoadRewardedAd(admobrewardedlID, AdRequest{},
                                [self](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
                                    if (auto* m = self.alive())
                                        m->OnRewardedLoaded(std::move(ad), error);
                                    else if (ad)
                                        Release(*ad);
                                });
}

void AdmobManager::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::optional<LoadAdError>& error) {
    loadInFlight_[kRewarded] = false;
    if (error) {
        Debug::LogError("Rewarded ad failed to load an ad with error : " + error->GetMessage());
        return;
    }
    if (!ad) {
        Debug::LogError("Unexpected error: Rewarded load event fired with null ad and null error.");
        return;
    }
    Debug::Log("Rewarded ad loaded with response : " + Describe(ad->GetResponseInfo()));
    if (_rewardedAd && _rewardedAd != ad) DestroyAd();
    _rewardedAd = std::move(ad);
    RegisterEventHandlers(*_rewardedAd);
}

void AdmobManager::DestroyAd() {
    if (!_rewardedAd) return;
    Debug::Log("Destroying rewarded ad.");
    Release(*_rewardedAd);
    _rewardedAd.reset();
}

void AdmobManager::ShowAdmobRewardedAd(std::function<void()> onRewarded) {
    if (Showable(_rewardedAd.get())) {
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
    if (!Showable(_rewardedAd.get())) return;
    Ref<AdmobManager> self(this);
    _rewardedAd->Show([self](Reward reward) {
        if (auto* m = self.alive()) m->OnUserEarnedReward(reward);
    });
}

void AdmobManager::OnUserEarnedReward(const Reward& reward) {
    // Taken out before the call, so that a request made from inside the reward keeps its own.
    std::function<void()> action = std::move(_pendingRewardAction);
    _pendingRewardAction = nullptr;
    if (action) action();
    Debug::Log("Rewarded ad granted a reward: " + Number(reward.Amount) + " " + reward.Type);
}

void AdmobManager::RegisterEventHandlers(RewardedAd& ad) {
    Ref<AdmobManager> self(this);
    ad.OnAdPaid = [](AdValue value) { LogPaid("Rewarded ad", "Rewarded ad", "Rewarded ad", value); };
    ad.OnAdImpressionRecorded = [] { Debug::Log("Rewarded ad recorded an impression."); };
    ad.OnAdClicked = [] { Debug::Log("Rewarded ad was clicked."); };
    ad.OnAdFullScreenContentOpened = [] { Debug::Log("Rewarded ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        auto* m = self.alive();
        if (!m) return;
        m->SetOverlay(false);
        m->StartCoroutine(m->SetAdmobEvent(), "SetAdmobEvent");
        m->LoadAdmobRewardedAd();
        Debug::Log("Rewarded ad full screen content closed.");
    };
    ad.OnAdFullScreenContentFailed = [self](AdError error) {
        if (auto* m = self.alive()) m->SetOverlay(false);
        Debug::LogError("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
    };
}

// ---- app open ----

void AdmobManager::LoadAdAPPOPEN() {
    if (_appOpenAd && _appOpenAd->CanShowAd()) return;
    if (!MayLoad(kAppOpen, "App open ad load")) return;
    if (_appOpenAd) DestroyAdAPPOPEN();
    Debug::Log("Loading app open ad Tovan.");
    loadInFlight_[kAppOpen] = true;
    Ref<AdmobManager> self(this);
    Phone::Ads().LoadAppOpenAd(admobappopenlID, AdRequest{},
                               [self](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
                                   if (auto* m = self.alive())
                                       m->OnAppOpenLoaded(std::move(ad), error);
                                   else if (ad)
                                       Release(*ad);
                               });
}

void AdmobManager::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, const std::optional<LoadAdError>& error) {
    loadInFlight_[kAppOpen] = false;
    if (error) {
        Debug::LogError("App open ad failed to load an ad with error : " + error->GetMessage());
        return;
    }
    if (!ad) {
        Debug::LogError("Unexpected error: App open ad load event fired with  null ad and null error.");
        return;
    }
    Debug::Log("App open ad loaded with response : " + Describe(ad->GetResponseInfo()));
    if (_appOpenAd && _appOpenAd != ad) DestroyAdAPPOPEN();
    _appOpenAd = std::move(ad);
    RegisterEventHandlersAPPOPEN(*_appOpenAd);
}

void AdmobManager::DestroyAdAPPOPEN() {
    if (!_appOpenAd) return;
    Debug::Log("Destroying app open ad.");
    Release(*_appOpenAd);
    _appOpenAd.reset();
}

void AdmobManager::ShowAdAPPOPEN() {
    if (Showable(_appOpenAd.get())) {
        Debug::Log("Showing app open ad.");
        _appOpenAd->Show();
        return;
    }
    Debug::LogError("App open ad is not ready yet.");
    LoadAdAPPOPEN();
}

void AdmobManager::RegisterEventHandlersAPPOPEN(AppOpenAd& ad) {
    Ref<AdmobManager> self(this);
    ad.OnAdPaid = [](AdValue value) { LogPaid("App open ad", "App Open ad", nullptr, value); };
    ad.OnAdImpressionRecorded = [] { Debug::Log("App open ad recorded an impression."); };
    ad.OnAdClicked = [] { Debug::Log("App open ad was clicked."); };
    ad.OnAdFullScreenContentOpened = [] { Debug::Log("App open ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        Debug::Log("App open ad full screen content closed.");
        if (auto* m = self.alive()) m->LoadAdAPPOPEN();
    };
    ad.OnAdFullScreenContentFailed = [](AdError error) {
        Debug::LogError("App open ad failed to open full screen content with error : " + error.GetMessage());
    };
}

void AdmobManager::LogResponseInfo() {
    if (_appOpenAd) Debug::Log(Describe(_appOpenAd->GetResponseInfo()));
}

// ---- banners ----

void AdmobManager::CreateBannerView() {
    Debug::Log("Creating banner view.");
    if (_bannerViewSmall) DestroyAdBANNER();
    _bannerViewSmall = Phone::Ads().CreateBannerView(admobBannerID, AdSize::Banner, AdPosition::Bottom);
    ListenToAdEventsSMALLBANNER(*_bannerViewSmall);
    Debug::Log("Banner view created.");
}

void AdmobManager::DestroyAdBANNER() {
    if (!_bannerViewSmall) return;
    Debug::Log("Destroying banner view.");
    Release(*_bannerViewSmall);
    _bannerViewSmall.reset();
}

void AdmobManager::LoadSmallBanner(const AdRequest& request, bool showAfterLoad) {
    if (!AdsAllowed()) {
        Debug::LogWarning("Banner ad load not sent: ads may not be requested under the current consent.");
        return;
    }
    if (!_bannerViewSmall) CreateBannerView();
    Debug::Log("Loading banner ad.");
    _bannerViewSmall->LoadAd(request);
    if (showAfterLoad)
        _bannerViewSmall->Show();
    else
        _bannerViewSmall->Hide();
}

void AdmobManager::LoadAdBannerSmallOLD() { LoadSmallBanner(AdRequest{}, false); }

void AdmobManager::LoadAdMobBannerSmallCollisble2() {
    AdRequest request;
    request.AddExtra("collapsible", "bottom");
    LoadSmallBanner(request, true);
}

void AdmobManager::CreateBannerViewREC() {
    Debug::Log("Creating banner view.");
    if (_bannerViewrec) DestroyAdRECBANNER();
    _bannerViewrec = Phone::Ads().CreateBannerView(admobBannerIDlarge, AdSize::MediumRectangle, AdPosition::Bottom);
    ListenToAdEventsRECBANNER(*_bannerViewrec);
    _bannerViewrec->Hide();
    Debug::Log("Banner view created.");
}

void AdmobManager::DestroyAdRECBANNER() {
    if (!_bannerViewrec) return;
    Debug::Log("Destroying banner view.");
    Release(*_bannerViewrec);
    _bannerViewrec.reset();
}

void AdmobManager::LoadAdRECBANNER() {
    if (!AdsAllowed()) {
        Debug::LogWarning("Banner ad load not sent: ads may not be requested under the current consent.");
        return;
    }
    if (!_bannerViewrec) CreateBannerViewREC();
    Debug::Log("Loading banner ad.");
    _bannerViewrec->LoadAd(AdRequest{});
    _bannerViewrec->Hide();
}

void AdmobManager::ShowAdmobSmallBannerOLD() {
    if (!_bannerViewSmall) {
        LoadAdBannerSmallOLD();
        return;
    }
    if (!AdsAllowed()) {
        Debug::LogWarning("Banner view stays hidden: ads may not be requested under the current consent.");
        return;
    }
    Debug::Log("Showing banner view.");
    _bannerViewSmall->Show();
}

void AdmobManager::HideAdmobSmallBanner() {
    if (!_bannerViewSmall) return;
    Debug::Log("Hiding banner view.");
    _bannerViewSmall->Hide();
}

void AdmobManager::ShowAdmobRECBanner() {
    if (!_bannerViewrec) {
        LoadAdRECBANNER();
        return;
    }
    if (!AdsAllowed()) {
        Debug::LogWarning("Banner view stays hidden: ads may not be requested under the current consent.");
        return;
    }
    Debug::Log("Showing banner view.");
    _bannerViewrec->Show();
}

void AdmobManager::HideAdmobRECBanner() {
    if (!_bannerViewrec) return;
    Debug::Log("Hiding banner view.");
    _bannerViewrec->Hide();
}

namespace {
void ListenToBanner(BannerView& view, const char* loadedPrefix) {
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    view.OnBannerAdLoaded = [weak, loadedPrefix] {
        auto v = weak.lock();
        Debug::Log(std::string(loadedPrefix) + Describe(v ? v->GetResponseInfo() : std::nullopt));
    };
    view.OnBannerAdLoadFailed = [](LoadAdError error) {
        Debug::LogError("Banner view failed to load an ad with error : " + error.GetMessage());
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
