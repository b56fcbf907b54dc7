/*
 * Runs the game's window: it opens an SDL window with an OpenGL 3.3 core context, passes mouse and
 * touch input to a Host, and shows each frame. Open must succeed before Present draws; after that
 * the caller calls Present once per frame until it returns false, then Finish, which settles the
 * screenshot, and Close, which drops the state. That state lives in one Impl, including the
 * letterboxed area that Layout computes, which drawing, input mapping and pixel reading share.
 * Failures leave a text in the Impl's error, readable until Close or the next Open.
 */
#include "window_view.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/application.hpp"
#include "scene_painter.hpp"

namespace window_view {

using namespace platform;

// Rows run from the top, four bytes per pixel: in a picture 4 wide, pixel (1, 2) starts at byte (2
// * 4 + 1) * 4 = 36. A point outside gives a default colour instead of reading past the buffer.
platform::Color32 Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// The handles and the two flags sdlStarted and painterReady record how far Open got, so Close
// undoes just those steps.
struct Window::Impl {
    Options options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;
    ScenePainter painter;
    bool painterReady = false;
    std::string error;
    long frames = 0;
    bool screenshotDone = false;
    Picture last;
    std::vector<double> drawSeconds;
    Uint64 frameStart = 0;
    // Means something only while fingerDown is true.
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    // The 9:16 area in drawable pixels (GL, origin bottom-left) and in window pixels (events).
    int vx = 0, vy = 0, vw = 1, vh = 1;
    float wx = 0, wy = 0, ww = 1, wh = 1;

    void Layout() {
        int dw = 1, dh = 1, winW = 1, winH = 1;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        SDL_GetWindowSize(window, &winW, &winH);
        const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
        vh = dh, vw = static_cast<int>(std::lround(dh * aspect));
        // The full height is tried first. At 9:16, a 1000x800 drawable gives 450x800 with bars at
        // the sides; a 360x800 one would need 450, so the width wins and the area becomes 360x640
        // with 80 pixels above and below.
        if (vw > dw) vw = dw, vh = static_cast<int>(std::lround(dw / aspect));
        vx = (dw - vw) / 2, vy = (dh - vh) / 2;
        // On a high-DPI display the drawable has more pixels than the window, so events need their
        // own copy of the area: 2000 drawable pixels over a 1000 wide window give a factor of 0.5.
        const float sx = static_cast<float>(winW) / dw, sy = static_cast<float>(winH) / dh;
        wx = vx * sx, ww = vw * sx, wh = vh * sy;
        // Window coordinates count from the top while vy counts from the bottom, so this takes the
        // bar above the area.
        wy = (dh - vy - vh) * sy;
    }
    // Flips y, since the game's screen has its origin at the bottom left. Nothing is clamped: a
    // point on the black bars gives a value below 0 or beyond the screen size.
    Vector2 ToScreen(float x, float y) const {
        return {(x - wx) / ww * Screen::width, (1 - (y - wy) / wh) * Screen::height};
    }
    // Must run before the buffers are swapped, because the back buffer's content is undefined
    // afterwards.
    Picture Read() const {
        Picture p;
        p.width = vw, p.height = vh;
        p.rgba.resize(static_cast<std::size_t>(vw) * vh * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(vx, vy, vw, vh, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        // GL counts rows from the bottom; a picture from the top.
        const std::size_t row = static_cast<std::size_t>(vw) * 4;
        std::vector<std::uint8_t> swap(row);
        // Rows are exchanged in pairs, so half the height is enough; with an odd height the middle
        // row stays where it is.
        for (int y = 0; y < vh / 2; ++y) {
            auto* a = p.rgba.data() + y * row;
            auto* b = p.rgba.data() + (vh - 1 - y) * row;
            std::copy(a, a + row, swap.data());
            std::copy(b, b + row, a);
            std::copy(swap.data(), swap.data() + row, b);
        }
        // Blending also changes the framebuffer's alpha, which the window does not show; an opaque
        // value keeps it from making the saved picture translucent.
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
        return p;
    }
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

Window::Window() = default;
Window::~Window() { Close(); }

// On failure the Impl stays, so error() can still tell why; painterReady is then false and Present
// refuses to draw. What was already created is released by the next Close.
bool Window::Open(const Options& options) {
    Close();
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.options = options;
    // A touch is handled as a touch, not again as the mouse SDL would make of it.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a desktop SDL would fall back to drawing nowhere; a person would see nothing.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return m.Fail("no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set");
    const char* display = std::getenv("DISPLAY");
    // Has to come before SDL_Init, which picks the driver. The list is tried in order, so X11 is
    // the fallback under Wayland, and a driver named in the environment is left alone.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return m.Fail(std::string("no display for the window: cannot open ") +
                      (display ? std::string("the X display ") + display : std::string("the Wayland display")) + " (" +
                      SDL_GetError() + ")");
    m.sdlStarted = true;
    // These attributes only affect windows and contexts created after them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The lower limits keep the window usable at a tiny scale and are themselves 9:16.
    const int w = std::max(90, static_cast<int>(std::lround(Screen::width * options.scale)));
    const int h = std::max(160, static_cast<int>(std::lround(Screen::height * options.scale)));
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m.window = SDL_CreateWindow("Critter Run", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m.window) return m.Fail(std::string("no window: ") + SDL_GetError());
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) return m.Fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    // The version comes as ten times the major number plus the minor: 33 is 3.3, and 21 would be
    // reported as 2.1.
    if (epoxy_gl_version() < 33)
        return m.Fail("no OpenGL 3.3: the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10));
    SDL_GL_SetSwapInterval(0);  // the window paces itself; a blocked swap would slow the game
    std::string why;
    // Needs the context created above, which SDL has made current.
    if (!m.painter.Init(why)) return m.Fail(why);
    m.painterReady = true;
    m.Layout();
    m.frameStart = SDL_GetPerformanceCounter();
    return true;
}

// Handles the waiting events, draws, reads the pixels if needed, swaps, then waits out the frame
// time. A false result asks the caller to stop; a quit event still lets the current frame finish.
bool Window::Present(Host& host) {
    if (!impl_ || !impl_->window || !impl_->painterReady) return false;
    Impl& m = *impl_;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.Layout();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    host.PointerDown(m.ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Movement counts only while the left button is held, so hovering does not reach
                // the host.
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    host.PointerMove(m.ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    host.PointerUp(m.ToScreen(e.button.x, e.button.y));
                break;
            // The first finger down is the finger; others are ignored until it lifts.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int winW = 1, winH = 1;
                SDL_GetWindowSize(m.window, &winW, &winH);
                // SDL gives touch positions as fractions of the window, from 0 to 1, so they are
                // scaled to window pixels first.
                const Vector2 at = m.ToScreen(e.tfinger.x * winW, e.tfinger.y * winH);
                if (e.type == SDL_FINGERDOWN && !m.fingerDown) {
                    m.fingerDown = true;
                    m.finger = e.tfinger.fingerId;
                    host.PointerDown(at);
                } else if (m.fingerDown && e.tfinger.fingerId == m.finger) {
                    if (e.type == SDL_FINGERMOTION) host.PointerMove(at);
                    if (e.type == SDL_FINGERUP) {
                        host.PointerUp(at);
                        m.fingerDown = false;
                    }
                }
                break;
            }
            default: break;
        }
    }
    // Counted before drawing, so the first frame is number 1 and a screenshotFrame of 0 is free to
    // mean the end of the run.
    ++m.frames;

    glClearColor(0, 0, 0, 1);
    // glClear obeys the scissor, so it must be off here for the bars to turn black too.
    glDisable(GL_SCISSOR_TEST);
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    glViewport(0, 0, dw, dh);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(m.vx, m.vy, m.vw, m.vh);
    glEnable(GL_SCISSOR_TEST);
    // The viewport does not limit clears; the scissor keeps the painter's off the bars.
    glScissor(m.vx, m.vy, m.vw, m.vh);
    const auto drawStart = std::chrono::steady_clock::now();
    m.painter.Draw(m.vh);
    if (m.options.measureDraw) {
        // Waits for the GPU, so the time covers the drawing itself and not just the queueing of
        // commands.
        glFinish();
        m.drawSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count());
    }
    glDisable(GL_SCISSOR_TEST);

    const bool shotNow = !m.options.screenshot.empty() && m.options.screenshotFrame == m.frames;
    // Which frame will be the last is not known in advance, so each one is read and Finish writes
    // the latest.
    const bool atExit = !m.options.screenshot.empty() && m.options.screenshotFrame == 0;
    if (m.options.keepFrames || atExit || shotNow) m.last = m.Read();
    if (shotNow) {
        m.screenshotDone = true;
        std::string why;
        if (!WritePng(m.last, m.options.screenshot, why)) {
            m.error = why;
            open = false;
        }
    }
    SDL_GL_SwapWindow(m.window);
    if (m.options.closeAfterFrames > 0 && m.frames >= m.options.closeAfterFrames) open = false;

    if (m.options.pace) {
        const double budget = host.frameSeconds();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        // Counted from the end of the previous Present, so the game's own work between calls is
        // included. With a budget of 16.7 ms and 5.2 ms spent, the delay is 11.5 ms cut to 11.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - m.frameStart) / freq;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    m.frameStart = SDL_GetPerformanceCounter();
    return open;
}

// Call it before Close, which discards the picture and the error. A numbered screenshot whose
// frame was never reached is a failure; one for the end of the run is written here, and
// screenshotDone keeps a second call from writing it again.
bool Window::Finish() {
    if (!impl_) return true;
    Impl& m = *impl_;
    if (!m.error.empty()) return false;
    if (m.options.screenshot.empty() || m.screenshotDone) return true;
    m.screenshotDone = true;
    if (m.options.screenshotFrame > 0) {
        m.error = "the run ended after " + std::to_string(m.frames) + " frame(s), before frame " +
                  std::to_string(m.options.screenshotFrame) + " of the screenshot " + m.options.screenshot;
        return false;
    }
    std::string why;
    if (!WritePng(m.last, m.options.screenshot, why)) {
        m.error = why;
        return false;
    }
    return true;
}

// The order matters: the painter's GL objects need the context, the context goes before its
// window, and SDL shuts down last.
void Window::Close() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (m.painterReady) m.painter.Release();
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.sdlStarted) SDL_Quit();
    impl_.reset();
}

// The returned reference points into the Impl, so it ends with Close or the next Open; without
// one, a static empty string stands in.
const std::string& Window::error() const {
    static const std::string none;
    return impl_ ? impl_->error : none;
}
long Window::frames() const { return impl_ ? impl_->frames : 0; }
const Picture& Window::lastFrame() const {
    static const Picture none;
    return impl_ ? impl_->last : none;
}
const std::vector<double>& Window::drawSeconds() const {
    static const std::vector<double> none;
    return impl_ ? impl_->drawSeconds : none;
}
// The inverse of ToScreen, giving window pixels as mouse events carry them.
Vector2 Window::ToWindow(Vector2 screen) const {
    if (!impl_) return {};
    const Impl& m = *impl_;
    return {m.wx + screen.x / Screen::width * m.ww, m.wy + (1 - screen.y / Screen::height) * m.wh};
}

// Gives coordinates for Picture::At, relative to the drawn area without the bars. The screen's
// bottom edge, y = 0, maps to vh, one row past the last.
Vector2 Window::ToPicture(Vector2 screen) const {
    if (!impl_) return {};
    const Impl& m = *impl_;
    return {screen.x / Screen::width * m.vw, (1 - screen.y / Screen::height) * m.vh};
}

}  // namespace window_view
