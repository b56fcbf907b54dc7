// The game's one advertising layer: five ad slots, the boot's consent and launch flows, and the
// app-open ad on every return to the foreground.
//
// Every answer of the advertising service reaches the layer on the main thread through the
// service's dispatcher; each callback holds a handle to the layer and does nothing (but free an
// ad it was handed) once the layer is gone. The layer owns every ad in its slots and destroys an
// ad, with its handlers cleared, before it lets go of it. The three full-screen formats share one
// slot type (`full_screen_slot.hpp`), which differs between them only in its lines and in what
// covers the screen. Safeguards beyond the plain rules: at most one load of a full-screen format
// is in flight at a time (a second request while one is out is dropped, and a load that lands on
// an occupied slot frees the old ad first), and nothing is loaded or shown while the consent says
// ads may not be requested.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/core/services/ad_setting.hpp"
#include "game/core/services/full_screen_slot.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/services/ads.hpp"
#include "platform/statics.hpp"

class AdmobManager : public platform::Component {
public:
    std::string admobBannerID;
    std::string admobBannerIDlarge;
    std::string admobInterstitialID1;
    bool isAdmobEvent = false;
    std::string admobrewardedlID;
    std::string admobappopenlID;
    AdSetting adSettings;

    // Scene data.
    std::string SceneName;
    platform::Ref<platform::GameObject> loadingScreen;

    // The one layer of the process; found among the loaded objects when the slot is empty.
    static AdmobManager* Instance();

    // Used by the rest of the game.
    void ShowAdmobRewardedAd(std::function<void()> onRewarded);
    void ShowAdMOBINTERRIAL();
    void ShowAdmobSmallBannerOLD();
    void HideAdmobSmallBanner();
    void ShowAdmobRECBanner();
    void HideAdmobRECBanner();

    // Loads, creation and destruction, open to scene controls.
    void LoadAdBannerSmallOLD();
    void CreateBannerView();
    void DestroyAdBANNER();
    void LoadAdMobBannerSmallCollisble2();
    void LoadAdRECBANNER();
    void CreateBannerViewREC();
    void DestroyAdRECBANNER();
    void LoadADMOBINTERTIAL();
    void DestroyAdMOBINTERTIAL();
    void LoadAdmobRewardedAd();
    void DestroyAd();
    void LoadAdAPPOPEN();
    void ShowAdAPPOPEN();
    void DestroyAdAPPOPEN();
    void LogResponseInfo();
    void Setadmobevent2();
    void ResetConsent();

    // Start-up.
    void InitializeAdmobConsent();
    void InitializeAdmobSDK();

    // Read-only views for the game's tests and tools.
    bool launchAdShown() const { return _launchAdShown; }
    const std::shared_ptr<platform::ads::InterstitialAd>& interstitialAd() const { return _interstitialAd.ad(); }
    const std::shared_ptr<platform::ads::RewardedAd>& rewardedAd() const { return _rewardedAd.ad(); }
    const std::shared_ptr<platform::ads::AppOpenAd>& appOpenAd() const { return _appOpenAd.ad(); }
    const std::shared_ptr<platform::ads::BannerView>& bannerViewSmall() const { return _bannerViewSmall; }
    const std::shared_ptr<platform::ads::BannerView>& bannerViewRec() const { return _bannerViewrec; }
    bool hasPendingRewardAction() const { return static_cast<bool>(_pendingRewardAction); }

    ~AdmobManager() override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    template <class Ad>
    friend class FullScreenSlot;

    platform::Routine ShowInterstitialWithDelay();
    void ShowAdMOBINTERRIALMAIN();
    platform::Routine ShowRewardedWithDelay();
    void ShowAdmobRewardedAdMain();
    platform::Routine SetAdmobEvent();
    void RegisterEventHandlers(platform::ads::RewardedAd& ad);
    void RegisterEventHandlersIntertial(platform::ads::InterstitialAd& ad);
    void RegisterEventHandlersAPPOPEN(platform::ads::AppOpenAd& ad);
    // What a slot calls when its ad arrives: the format's own subscription step above.
    void RegisterEventHandlersFor(platform::ads::InterstitialAd& ad) { RegisterEventHandlersIntertial(ad); }
    void RegisterEventHandlersFor(platform::ads::RewardedAd& ad) { RegisterEventHandlers(ad); }
    void RegisterEventHandlersFor(platform::ads::AppOpenAd& ad) { RegisterEventHandlersAPPOPEN(ad); }
    void ListenToAdEventsSMALLBANNER(platform::ads::BannerView& view);
    void ListenToAdEventsRECBANNER(platform::ads::BannerView& view);

    void OnConsentGathered(const std::optional<std::string>& error);
    void OnInitialized(const std::optional<platform::ads::InitializationStatus>& status);
    platform::Routine LoadAllAdsSequentially();
    platform::Routine LoadScene();
    platform::Routine LoadSceneAsync();

    void OnUserEarnedReward(const platform::ads::Reward& reward);
    // The steps both banners share: `view` is the banner's own, `create` makes it, `load` loads it.
    void LoadBanner(std::shared_ptr<platform::ads::BannerView>& view, void (AdmobManager::*create)(),
                    const platform::ads::AdRequest& request, bool showAfterLoad);
    void ShowBanner(platform::ads::BannerView* view, void (AdmobManager::*load)());
    void SetOverlay(bool active);
    void ReleaseAll();

    bool AdsAllowed() const;
    // Loaded, not yet shown and allowed by the consent.
    bool Showable(const platform::ads::FullScreenAd* ad) const;

    static const FullScreenFormat kInterstitialFormat;
    static const FullScreenFormat kRewardedFormat;
    static const FullScreenFormat kAppOpenFormat;

    static platform::Ref<AdmobManager> _instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { _instance = nullptr; }};
    FullScreenSlot<platform::ads::AppOpenAd> _appOpenAd{kAppOpenFormat};
    std::shared_ptr<platform::ads::BannerView> _bannerViewSmall;
    std::shared_ptr<platform::ads::BannerView> _bannerViewrec;
    FullScreenSlot<platform::ads::InterstitialAd> _interstitialAd{kInterstitialFormat};
    FullScreenSlot<platform::ads::RewardedAd> _rewardedAd{kRewardedFormat};
    // The service's consent step; the service lives for the whole process.
    platform::ads::AdService* _consentController = nullptr;
    bool _launchAdShown = false;
    std::function<void()> _pendingRewardAction;
};
