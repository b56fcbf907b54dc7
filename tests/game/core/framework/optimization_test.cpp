/*
 * Checks which texture mip limit the component sets for a given amount of device memory.
 */
#include "game/core/framework/optimization.hpp"

#include <gtest/gtest.h>

#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/rendering.hpp"

using namespace platform;

TEST(Optimization, TextureLimitByDeviceMemory) {
    // Values sit on both sides of each step: above 8000 gives 0, 2000 to 8000 gives 2, 1500 to
    // 1999 gives 3, less gives 4.
    const std::pair<int, int> table[] = {{8001, 0}, {8000, 2}, {2000, 2}, {1999, 3}, {1500, 3}, {1499, 4}, {512, 4}};
    for (auto [memory, limit] : table) {
        Host host;
        SystemInfo::systemMemorySize = memory;
        QualitySettings::Current().globalTextureMipmapLimit = 2;  // the project's setting
        GameObject::Create("opt")->AddComponent<Optimization>();
        host.Step();
        EXPECT_EQ(QualitySettings::Current().globalTextureMipmapLimit, limit) << memory;
    }
    ResetApplicationSettings();
}
