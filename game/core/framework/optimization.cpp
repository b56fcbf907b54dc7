/*
 * Compares the memory size with three thresholds and writes the mipmap limit, the last match
 * winning.
 */
#include "game/core/framework/optimization.hpp"

#include "platform/application.hpp"
#include "platform/rendering.hpp"

void Optimization::Start() {
    const int memory = platform::SystemInfo::systemMemorySize;
    auto& quality = platform::QualitySettings::Current();
    if (memory > 8000) quality.globalTextureMipmapLimit = 0;
    if (memory < 2000) quality.globalTextureMipmapLimit = 3;
    // Must follow the test above: 1400 passes both, and 4 has to replace 3.
    if (memory < 1500) quality.globalTextureMipmapLimit = 4;
}
