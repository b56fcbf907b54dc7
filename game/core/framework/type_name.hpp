// Type names as the game's logs and generated object names spell them: the namespace path joined
// with dots ("Vostrel.ParticleSystem.ParticleManager"), and the short name without it.
#pragma once

#include <string>
#include <typeinfo>

namespace Vostrel::BasicGameSet {

std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName() { return FullTypeName(typeid(T)); }
template <class T>
std::string ShortTypeName() { return ShortTypeName(typeid(T)); }

}  // namespace Vostrel::BasicGameSet
