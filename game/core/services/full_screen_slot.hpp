// One slot of the advertising layer for a full-screen format: interstitial, rewarded or app open.
//
// A slot holds at most one ad and lets at most one load of its format be in flight; a load is
// not sent while the consent says ads may not be requested. Before a load the slot frees the ad
// it holds, and a load that lands on an occupied slot frees the old ad first. An ad is freed with
// every handler cleared, so none of ours runs for it again, and an answer that arrives after the
// layer is gone only frees the ad it carries. Every line the slot logs is its format's own
// (`FullScreenFormat`); a format shown behind the layer's overlay also takes the overlay down
// and holds the layer's in-progress flag when its ad closes. The slot is a part of the layer: it
// is defined with it, in admob_manager.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/log.hpp"
#include "platform/services/ads.hpp"

class AdmobManager;

struct FullScreenFormat {
    const char* name;        // "Interstitial ad": the head of the load lines and the ad's event lines
    const char* paidName;    // the head of the second paid line ("App Open ad")
    bool paidRevenue;        // a third paid line with the revenue
    const char* loading;     // "Loading interstitial ad."
    const char* destroying;  // "Destroying interstitial ad."
    const char* emptyLoad;   // the line of a load that brought neither an ad nor an error
    platform::LogLevel loadFailureLevel;  // of that line and of a failed load's line
    bool failedLoadHidesOverlay;
    bool coversScreen;       // shown behind the overlay; its close holds the in-progress flag
    void (AdmobManager::*reload)();  // what the layer calls to load the format again after a close
};

template <class Ad>
class FullScreenSlot {
public:
    explicit FullScreenSlot(const FullScreenFormat& format) : format_(format) {}
    FullScreenSlot(const FullScreenSlot&) = delete;
    FullScreenSlot& operator=(const FullScreenSlot&) = delete;

    const std::shared_ptr<Ad>& ad() const { return ad_; }

    // Sends one load for `unitId`, unless one is in flight or the consent forbids it.
    void Load(AdmobManager& layer, const std::string& unitId);
    // Frees the ad held, saying so; nothing when the slot is empty.
    void Destroy();
    // Frees the ad held without a line: the layer itself is going.
    void Release();
    // Sets our handlers on `ad`.
    void Listen(AdmobManager& layer, Ad& ad) const;

private:
    void Landed(AdmobManager& layer, std::shared_ptr<Ad> ad, const std::optional<platform::ads::LoadAdError>& error);

    const FullScreenFormat& format_;
    std::shared_ptr<Ad> ad_;
    bool inFlight_ = false;
};
