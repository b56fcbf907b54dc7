// The meta castle screen as a template: the screen with its camera, bubble, sounds, confetti and
// UI, and a row of three buildings built from stacked segments. The screen is built hidden (the
// diamond wallet shows it); its back button hides it again. Registration is an explicit call,
// made once the host exists, by whoever builds the scene that holds the castle.
#pragma once

#include <string_view>

inline constexpr std::string_view kMetaCastleTemplate = "Meta/MetaCastle";
inline constexpr std::string_view kMetaDiamondTemplate = "Meta/MetaDiamond";

void RegisterMetaCastleTemplates();
