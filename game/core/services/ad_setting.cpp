/*
 * Loads a set of ad unit identifiers from JSON and hands out the one for the running platform.
 * FromJson and LoadFile differ only in where the text comes from; both pass the parsed document to
 * FromDocument, which checks it against the kFields table and either returns a fully read
 * AdSetting or throws AdSettingError.
 */
#include "game/core/services/ad_setting.hpp"

#include <utility>

#include "platform/application.hpp"
#include "platform/json_file.hpp"

namespace {

// Every platform other than the iPhone player gets the Android identifiers from the getters below.
bool OnIPhone() { return platform::Application::platform == platform::RuntimePlatform::IPhonePlayer; }

// Drives both the unknown-key check and the loading. A new identifier needs a row here: without
// one its key is rejected as unknown and its member is not filled.
const std::pair<const char*, std::string AdSetting::*> kFields[] = {
    {"admobAppIdAndroid", &AdSetting::admobAppIdAndroid},
    {"admobAppIdIOS", &AdSetting::admobAppIdIOS},
    {"admobBannerIdAndroid", &AdSetting::admobBannerIdAndroid},
    {"admobBannerIdIOS", &AdSetting::admobBannerIdIOS},
    {"admobBannerIdLargeAndroid", &AdSetting::admobBannerIdLargeAndroid},
    {"admobBannerIdLargeIOS", &AdSetting::admobBannerIdLargeIOS},
    {"admobInterstitialIdAndroid", &AdSetting::admobInterstitialIdAndroid},
    {"admobInterstitialIdIOS", &AdSetting::admobInterstitialIdIOS},
    {"admobRewardedIdAndroid", &AdSetting::admobRewardedIdAndroid},
    {"admobRewardedIdIOS", &AdSetting::admobRewardedIdIOS},
    {"admobAppOpenIdAndroid", &AdSetting::admobAppOpenIdAndroid},
    {"admobAppOpenIdIOS", &AdSetting::admobAppOpenIdIOS},
};

}  // namespace

// Returns a reference into this object, so the result must not be used after the AdSetting is
// gone.
const std::string& AdSetting::AdmobAppId() const { return OnIPhone() ? admobAppIdIOS : admobAppIdAndroid; }
const std::string& AdSetting::AdmobBannerId() const { return OnIPhone() ? admobBannerIdIOS : admobBannerIdAndroid; }
const std::string& AdSetting::AdmobBannerIdLarge() const {
    return OnIPhone() ? admobBannerIdLargeIOS : admobBannerIdLargeAndroid;
}
const std::string& AdSetting::AdmobInterstitialId() const {
    return OnIPhone() ? admobInterstitialIdIOS : admobInterstitialIdAndroid;
}
const std::string& AdSetting::AdmobRewardedId() const { return OnIPhone() ? admobRewardedIdIOS : admobRewardedIdAndroid; }
const std::string& AdSetting::AdmobAppOpenId() const { return OnIPhone() ? admobAppOpenIdIOS : admobAppOpenIdAndroid; }

namespace {

AdSetting FromDocument(const platform::json_file::Document& parsed, const std::string& source) {
    if (!parsed) throw AdSettingError(parsed.error);
    const nlohmann::json& doc = *parsed.json;
    if (!doc.is_object()) throw AdSettingError(source + ": expected an object of ad unit identifiers");
    // Unknown keys are looked for first, so a misspelt key is reported as it is written in the
    // input, not as a missing field.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const auto& [key, member] : kFields) known = known || it.key() == key;
        if (!known) throw AdSettingError(source + ": unknown field \"" + it.key() + "\"");
    }
    AdSetting out;
    for (const auto& [key, member] : kFields) {
        auto it = doc.find(key);
        if (it == doc.end()) throw AdSettingError(source + ": missing field \"" + key + "\"");
        if (!it->is_string()) throw AdSettingError(source + ": field \"" + key + "\" must be a text");
        // An empty text passes the checks and is stored as it is.
        out.*member = it->get<std::string>();
    }
    return out;
}

}  // namespace

// The source names the input in FromDocument's error messages, as the path does in LoadFile.
AdSetting AdSetting::FromJson(std::string_view text, const std::string& source) {
    return FromDocument(platform::json_file::Parse(text, source), source);
}

AdSetting AdSetting::LoadFile(const std::filesystem::path& path) {
    return FromDocument(platform::json_file::Read(path), path.string());
}
