// The ad unit identifiers, per platform, as data.
//
// The values live in a JSON file (one text per field, the field names as keys) so that
// changing an identifier never means changing code. Loading checks every field: a missing
// field, a field that is not a text, or an unknown key is an AdSettingError naming the file and
// the field.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class AdSettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AdSetting {
public:
    std::string admobAppIdAndroid;
    std::string admobAppIdIOS;
    std::string admobBannerIdAndroid;
    std::string admobBannerIdIOS;
    std::string admobBannerIdLargeAndroid;
    std::string admobBannerIdLargeIOS;
    std::string admobInterstitialIdAndroid;
    std::string admobInterstitialIdIOS;
    std::string admobRewardedIdAndroid;
    std::string admobRewardedIdIOS;
    std::string admobAppOpenIdAndroid;
    std::string admobAppOpenIdIOS;

    // The iOS value on an iPhone, the Android value everywhere else.
    const std::string& AdmobAppId() const;
    const std::string& AdmobBannerId() const;
    const std::string& AdmobBannerIdLarge() const;
    const std::string& AdmobInterstitialId() const;
    const std::string& AdmobRewardedId() const;
    const std::string& AdmobAppOpenId() const;

    // `source` names the text in error messages.
    static AdSetting FromJson(std::string_view text, const std::string& source);
    static AdSetting LoadFile(const std::filesystem::path& path);
};
