// The home screen's creature store as a template: the picture of the current creature, the
// gallery button, and the gallery (hidden until first opened) with a vertical scroll view of
// ten cards, one per evolution level. The gallery button sits below the frame, drawn over it,
// so it both opens and closes the gallery. The gallery's frame slides in on "out" and away on "in";
// each card pops when clicked. Card objects are named "Creature 01" to "Creature 10" (their
// names are their unlock keys). Registration is an explicit call, made once the host exists, by
// whoever builds the scene that holds the store; that scene also puts the store in the
// reference holder.
#pragma once

namespace content {

inline constexpr const char* kCreatureStorePath = "Store/CreatureStore";
inline constexpr int kCreatureStoreCards = 10;

void RegisterCreatureStoreTemplates();

}  // namespace content
