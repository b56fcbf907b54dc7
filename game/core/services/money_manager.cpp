/*
 * Formats amounts for three kinds of label through one shared function, and compares a price with
 * the stored cash.
 */
#include "game/core/services/money_manager.hpp"

#include "game/core/services/utilities.hpp"
#include "platform/format.hpp"

// Lower bounds are inclusive: 1000 gives "1.0K" and 1000000 gives "1.0M". Negative amounts match
// no range and come out plain, so -1500 is not shortened.
std::string MoneyManager::PriceText(float _value) const {
    if (_value >= static_cast<float>(_thousands) && _value < static_cast<float>(_millions))
        return platform::FormatFixed(_value / static_cast<float>(_thousands), 1) + "K";
    if (_value >= static_cast<float>(_millions) && _value < static_cast<float>(_billions))
        return platform::FormatFixed(_value / static_cast<float>(_millions), 1) + "M";
    if (_value >= static_cast<float>(_billions)) return platform::FormatFixed(_value / static_cast<float>(_billions), 1) + "B";
    return platform::FormatShortest(_value);
}

void MoneyManager::SettingPriceFormatGUI(platform::Text* label, float _value) const {
    if (label) label->text = PriceText(_value);
}

void MoneyManager::SettingPriceFormat(platform::Text3D* label, float _value) const {
    if (label) label->text = PriceText(_value);
}

void MoneyManager::SettingPriceFormatSimpleText(platform::Text* label, float _value) const {
    if (label) label->text = PriceText(_value);
}

// Only a test: an amount equal to the cash passes, and nothing is deducted.
bool MoneyManager::CanDoTransaction(int amount) const { return Utilities::CashData() >= static_cast<float>(amount); }
