/*
 * Demangles a type's runtime name, rewrites its scope separators as dots and, for the short form,
 * cuts off the leading path.
 */
#include "game/core/framework/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Vostrel::BasicGameSet {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler's buffer comes from malloc, hence free as the deleter; if demangling fails,
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string ShortTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // Only the last segment outside any template arguments.
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Game.Pool<Lib.Item> shortens to Pool<Lib.Item>, because the inner dot is met at depth 1.
        if (full[i] == '<') ++depth;
        else if (full[i] == '>') --depth;
        else if (full[i] == '.' && depth == 0) cut = i + 1;
    }
    return full.substr(cut);
}

}  // namespace Vostrel::BasicGameSet
