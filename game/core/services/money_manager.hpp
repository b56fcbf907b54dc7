// Short price text: plain below a thousand, else one decimal and "K", "M" or "B" (1500 gives
// "1.5K"; 999999 gives "1000.0K", as the thresholds are tested before rounding). The decimal
// separator is the current culture's. Found in the scene or made on first use.
#pragma once

#include <string>

#include "game/core/framework/singleton.hpp"
#include "platform/ui.hpp"

class MoneyManager : public Singleton<MoneyManager> {
public:
    int _thousands = 1000;
    int _millions = 1000000;
    int _billions = 1000000000;

    // A UI label, a label placed in the 3D world, and a plain UI text: all three format alike.
    void SettingPriceFormatGUI(platform::Text* label, float _value) const;
    void SettingPriceFormat(platform::Text3D* label, float _value) const;
    void SettingPriceFormatSimpleText(platform::Text* label, float _value) const;

    // The text every price label of the family shows for `_value`.
    std::string PriceText(float _value) const;

    bool CanDoTransaction(int amount) const;
};
