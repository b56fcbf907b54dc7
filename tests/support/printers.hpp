// How the engine's and the services' values read in test names and failure messages: by name,
// never as raw bytes, so a parameterised test is called the same on every run.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/ease.hpp"
#include "platform/services/ads.hpp"

namespace platform {
inline void PrintTo(Ease ease, std::ostream* os) { *os << EaseName(ease); }
}  // namespace platform

namespace platform::ads {
inline void PrintTo(FullScreenAnswer answer, std::ostream* os) { *os << FullScreenAnswerName(answer); }
}  // namespace platform::ads

// A case then takes its printed name with `::testing::PrintToStringParamName()`.
