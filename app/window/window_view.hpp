// The game's window: an SDL2 window with an OpenGL 3.3 core context that shows the running
// game and passes the mouse and touches on to the host as the finger.
//
// The window keeps the phone's 9:16 portrait screen: the game always sees its 1080x1920
// screen, drawn scaled into the largest 9:16 area of the window (bars fill the rest), however
// the window is resized. The simulated clock still drives the game; the window only paces the
// frames to real time (unless told not to), so a run looks as it would on a phone.
// A screenshot is a PNG of the 9:16 area, written for the frame asked (counted from 1) or, by
// default, for the last frame shown; a screenshot that cannot be written is an error the caller
// must report, never a silent loss.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/math.hpp"

namespace window_view {

struct Options {
    float scale = 0.4f;         // window pixels per phone screen pixel
    std::string screenshot;     // PNG file; empty: none
    long screenshotFrame = 0;   // 0: the last frame shown
    long closeAfterFrames = 0;  // 0: stay open until closed
    bool pace = true;           // wait out each frame's real time
    bool keepFrames = false;    // read every frame back (for `lastFrame`)
    bool measureDraw = false;   // finish the GL work of each draw and time it
};

// Pixels of a frame, rows from the top, four bytes (RGBA) a pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    platform::Color32 At(int x, int y) const;
};

class Window {
public:
    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // False, with `error()` naming what is missing (a display, OpenGL 3.3, a font), when no
    // window can be had.
    bool Open(const Options& options);
    // Draws the frame just simulated, hands the input since the last frame to `host` and waits
    // out the rest of the frame's real time. False once the window was closed, the frames asked
    // for were shown, or the screenshot failed (see `error()`).
    bool Present(platform::Host& host);
    // Writes the end-of-run screenshot, when one is due; false (see `error()`) when it cannot.
    bool Finish();
    void Close();

    const std::string& error() const;
    long frames() const;
    // The last frame, when `keepFrames` is set.
    const Picture& lastFrame() const;
    // Seconds each draw took, when `measureDraw` is set.
    const std::vector<double>& drawSeconds() const;
    // Window pixels (origin top-left, as SDL's events count them) of a phone screen point.
    platform::Vector2 ToWindow(platform::Vector2 screen) const;
    // Pixel of a picture (`lastFrame`, a screenshot) that shows a phone screen point.
    platform::Vector2 ToPicture(platform::Vector2 screen) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes `picture` as a PNG; false with `error` set when the file cannot be written.
bool WritePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace window_view
