// The golden play-through: the whole play log of a fixed seed and level count, pinned by its
// SHA-256. Any change in what the game does, or in what the log says of it, changes the digest.
//
// The digest is that of what `critter-run play --levels 3 --seed 1` prints on stdout, with the
// summary's wall-clock figure written as "x", so it can be checked from a shell:
//
//   build/dev/app/critter-run play --levels 3 --seed 1 | sed -E 's/[0-9]+\.[0-9]+ s wall-clock/x s wall-clock/' | sha256sum
//
// When a change alters the play on purpose: save that output before and after the change, read
// the difference, put the new digest (the failure message prints it) into kGoldenDigest, and say
// in the commit message why the play changed. A change that was not meant to alter the play must
// leave the digest as it is.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/sha256.hpp"
#include "play_session.hpp"

namespace {

constexpr const char* kGoldenDigest = "35eb53dab83b2208e99976c980ca7f4a0808a0beb617282a0f507d4ed9bafefa";
constexpr int kLevels = 3;
constexpr std::uint64_t kSeed = 1;

// The summary's "1.234 s wall-clock" as "x s wall-clock": the one figure that differs run to run.
std::string WithoutWallClock(std::string text) {
    const std::string tail = " s wall-clock";
    const std::size_t at = text.rfind(tail);
    if (at == std::string::npos) return text;
    std::size_t from = at;
    while (from > 0 && (std::isdigit(static_cast<unsigned char>(text[from - 1])) || text[from - 1] == '.')) --from;
    return text.replace(from, at - from, "x");
}

TEST(PlayLogGolden, AFixedSeedPlaysTheSameLogAsPinned) {
    PlayOptions o;
    o.levels = kLevels;
    o.seed = kSeed;
    o.contentDir = CRITTER_CONTENT_DIR;  // a fresh temporary data folder: a first start
    std::string printed;
    int lines = 0;
    PlaySummary summary;
    const int code = RunPlay(o, summary, [&](const std::string& line) {
        if (line.rfind("critter-run: ", 0) == 0) return;  // stderr, not the log
        printed += line + "\n";
        ++lines;
    });
    ASSERT_EQ(code, 0) << summary.error;
    ASSERT_EQ(summary.levelsPlayed, kLevels);
    EXPECT_EQ(platform::Sha256Hex(WithoutWallClock(printed)), kGoldenDigest)
        << "the play log of --levels " << kLevels << " --seed " << kSeed << " (" << lines
        << " lines) changed; if that is meant, pin the new digest and say why in the commit";
}

}  // namespace
