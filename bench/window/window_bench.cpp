// The window's draw, timed alone: one full level played by the autopilot in a 1080x1920 window
// scaled 0.4, no pacing, each draw finished on the GPU (Mesa's software GL under Xvfb) before it
// is timed. Beside it, in the same run, the game's own simulated frame as the peer to compare
// against, since absolute times swing with the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "play_session.hpp"
#include "window_view.hpp"

namespace {

double At(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main() {
    window_view::Options view;
    view.scale = 0.4f;
    view.pace = false;
    view.measureDraw = true;
    window_view::Window window;
    if (!window.Open(view)) {
        std::fprintf(stderr, "window_bench: %s\n", window.error().c_str());
        return 1;
    }
    PlayOptions o;
    o.contentDir = CRITTER_CONTENT_DIR;
    o.quiet = true;
    std::vector<double> steps;
    auto last = std::chrono::steady_clock::now();
    o.afterFrame = [&](platform::Host& host) {
        const auto now = std::chrono::steady_clock::now();
        steps.push_back(std::chrono::duration<double>(now - last).count());
        const bool open = window.Present(host);
        last = std::chrono::steady_clock::now();
        return open;
    };
    PlaySummary summary;
    if (RunPlay(o, summary, {}) != 0) {
        std::fprintf(stderr, "window_bench: the level did not play through: %s\n", summary.error.c_str());
        return 1;
    }
    const std::vector<double>& draws = window.drawSeconds();
    const double median = At(draws, 0.5), p95 = At(draws, 0.95), worst = At(draws, 1.0);
    const double step = At(steps, 0.5);
    std::printf("window draw at 432x768 over %zu frames of one level (%d completed):\n", draws.size(), summary.completed);
    std::printf("  draw      median %.2f ms, 95th %.2f ms, worst %.2f ms (%.0f frames/s at the median, %.0f at the 95th)\n",
                median * 1e3, p95 * 1e3, worst * 1e3, 1 / std::max(median, 1e-9), 1 / std::max(p95, 1e-9));
    std::printf("  game step median %.3f ms; draw / step = %.1f\n", step * 1e3, median / std::max(step, 1e-9));
    std::printf("  60 frames/s budget 16.7 ms: %s\n", p95 < 1.0 / 60 ? "held" : "missed");
    return 0;
}
