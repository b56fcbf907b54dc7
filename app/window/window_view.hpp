// The optional window: shows the running world and passes the mouse on to the host as the pointer.
//
// It draws what the headless engine knows: every active renderer and collider as a box seen
// through the main camera, and every UI graphic as its screen rectangle in its colour (a filled
// image shows its fill). The simulated clock still drives the game; the window only paces the
// frames to real time, so a run looks as it would on a phone.
#pragma once

#include <memory>
#include <string>

#include "platform/host.hpp"

namespace window_view {

struct Options {
    float scale = 0.4f;       // window pixels per screen pixel
    std::string screenshot;   // BMP of the latest frame shown (renewed every 30 frames), if set
    int closeAfterFrames = 0; // 0: stay open until the person closes it
};

class Window {
public:
    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // False (with a line on stderr) when no window can be opened, e.g. without a display.
    bool Open(platform::Host& host, const Options& options);
    // Draws the frame just simulated, passes mouse input on for the next one and waits out the
    // rest of the frame's real time. False once the window was closed.
    bool Present();
    void Close();
    ~Window();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace window_view
