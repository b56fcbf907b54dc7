// SHA-256 of a text, as lower-case hex (64 characters), the form stored in saves and pinned in
// tests. OpenSSL's libcrypto computes it, linked into the executable where its static library is
// installed: loaded as a shared library, relocating its symbols cost the start about 2 ms before
// main ran.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Sha256Hex(std::string_view text);

}  // namespace platform
