// SHA-256 of a text, as lower-case hex (64 characters), the form stored in saves and pinned in
// tests. Nettle computes it: it needs no set-up at start, and its small library costs the process
// next to nothing to load, where a general crypto library costs milliseconds before main runs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Sha256Hex(std::string_view text);

}  // namespace platform
