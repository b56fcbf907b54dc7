#include "window_view.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/application.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"

namespace window_view {

using namespace platform;

namespace {

SDL_Color ToSdl(Color c) {
    Color32 q = c.to32();
    return {q.r, q.g, q.b, q.a};
}

struct Painter {
    SDL_Renderer* renderer;
    float scale;
    int height;  // window height, to flip y (the engine's screen origin is bottom-left)

    void Fill(float x, float y, float w, float h, Color c) {
        SDL_Color s = ToSdl(c);
        SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
        SDL_FRect r{x * scale, height - (y + h) * scale, std::max(w * scale, 1.0f), std::max(h * scale, 1.0f)};
        SDL_RenderFillRectF(renderer, &r);
    }
    void Outline(float x, float y, float w, float h, Color c) {
        SDL_Color s = ToSdl(c);
        SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
        SDL_FRect r{x * scale, height - (y + h) * scale, std::max(w * scale, 1.0f), std::max(h * scale, 1.0f)};
        SDL_RenderDrawRectF(renderer, &r);
    }
};

// A world box as the camera sees it: its screen footprint from the eight corners.
void DrawWorldBox(Painter& p, const Camera& cam, const Bounds& b, Color c, bool filled) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z};
        Vector3 s = cam.WorldToScreenPoint(corner);
        if (s.z <= cam.nearClipPlane) return;  // behind or too close: skip rather than smear
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    if (filled)
        p.Fill(minX, minY, maxX - minX, maxY - minY, c);
    else
        p.Outline(minX, minY, maxX - minX, maxY - minY, c);
}

// A track as a line through the camera, so a person sees where the road goes.
void DrawSplines(Painter& p, const Camera& cam) {
    SDL_SetRenderDrawColor(p.renderer, 90, 140, 220, 255);
    for (SplineComputer* spline : FindObjectsOfType<SplineComputer>()) {
        bool havePrev = false;
        SDL_FPoint prev{};
        for (int i = 0; i <= 200; ++i) {
            Vector3 s = cam.WorldToScreenPoint(spline->EvaluatePosition(i / 200.0));
            if (s.z <= cam.nearClipPlane) {
                havePrev = false;
                continue;
            }
            SDL_FPoint at{s.x * p.scale, p.height - s.y * p.scale};
            if (havePrev) SDL_RenderDrawLineF(p.renderer, prev.x, prev.y, at.x, at.y);
            prev = at;
            havePrev = true;
        }
    }
}

void DrawWorld(Painter& p) {
    Camera* cam = Camera::main();
    if (!cam) return;
    DrawSplines(p, *cam);
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
        Color c = r->sharedMaterial ? r->sharedMaterial->color() : Color(0.6f, 0.6f, 0.6f);
        if (r->hasOwnMaterial()) c = r->material()->color();
        DrawWorldBox(p, *cam, r->bounds(), c, true);
    }
    for (Collider* col : FindObjectsOfType<Collider>()) {
        if (!col->enabled()) continue;
        DrawWorldBox(p, *cam, col->bounds(), col->isTrigger ? Color(1, 0.85f, 0.1f) : Color(0.2f, 0.9f, 0.3f), false);
    }
}

void DrawUi(Painter& p) {
    for (Graphic* g : FindObjectsOfType<Graphic>()) {
        if (!g->enabled() || g->color.a <= 0.01f || !g->rectTransform() || !g->canvas()) continue;
        auto corners = g->rectTransform()->GetWorldCorners();
        float x = corners[0].x, y = corners[0].y;
        float w = corners[2].x - x, h = corners[2].y - y;
        if (auto* image = dynamic_cast<Image*>(g); image && image->type == Image::Type::Filled) {
            p.Outline(x, y, w, h, g->color);
            p.Fill(x, y, w * image->fillAmount(), h, g->color);
        } else if (auto* picture = dynamic_cast<Image*>(g); picture && !picture->sprite.empty()) {
            p.Outline(x, y, w, h, g->color);
        }
    }
}

void Screenshot(SDL_Renderer* renderer, int w, int h, const char* path) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0)
        SDL_SaveBMP(shot, path);
    if (shot) SDL_FreeSurface(shot);
}

}  // namespace

struct Window::Impl {
    Host* host = nullptr;
    Options options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int w = 0, h = 0;
    int frames = 0;
    Uint32 frameStart = 0;
};

bool Window::Open(Host& host, const Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "critter-run: no window: %s\n", SDL_GetError());
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->host = &host;
    impl->options = options;
    impl->w = static_cast<int>(Screen::width * options.scale);
    impl->h = static_cast<int>(Screen::height * options.scale);
    impl->window = SDL_CreateWindow("Critter Run", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, impl->w, impl->h, 0);
    impl->renderer = impl->window ? SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!impl->renderer) {
        std::fprintf(stderr, "critter-run: no window: %s\n", SDL_GetError());
        if (impl->window) SDL_DestroyWindow(impl->window);
        SDL_Quit();
        return false;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    impl->frameStart = SDL_GetTicks();
    impl_ = std::move(impl);
    return true;
}

bool Window::Present() {
    if (!impl_) return false;
    Impl& m = *impl_;
    const float scale = m.options.scale;
    auto toScreen = [&](int x, int y) { return Vector2{x / scale, (m.h - y) / scale}; };
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) m.host->PointerDown(toScreen(e.button.x, e.button.y));
        if (e.type == SDL_MOUSEMOTION && (e.motion.state & SDL_BUTTON_LMASK)) m.host->PointerMove(toScreen(e.motion.x, e.motion.y));
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) m.host->PointerUp(toScreen(e.button.x, e.button.y));
    }
    ++m.frames;
    if (m.options.closeAfterFrames > 0 && m.frames >= m.options.closeAfterFrames) open = false;

    SDL_SetRenderDrawColor(m.renderer, 30, 34, 44, 255);
    SDL_RenderClear(m.renderer);
    Painter painter{m.renderer, scale, m.h};
    DrawWorld(painter);
    DrawUi(painter);
    // Kept fresh every half second, so the file shows the last moments however the run ends.
    if (!m.options.screenshot.empty() && (!open || m.frames % 30 == 0))
        Screenshot(m.renderer, m.w, m.h, m.options.screenshot.c_str());
    SDL_RenderPresent(m.renderer);

    const Uint32 budget = static_cast<Uint32>(m.host->frameSeconds() * 1000.0f);
    const Uint32 spent = SDL_GetTicks() - m.frameStart;
    if (spent < budget) SDL_Delay(budget - spent);
    m.frameStart = SDL_GetTicks();
    if (!open) Close();
    return open;
}

void Window::Close() {
    if (!impl_) return;
    SDL_DestroyRenderer(impl_->renderer);
    SDL_DestroyWindow(impl_->window);
    SDL_Quit();
    impl_.reset();
}

Window::Window() = default;
Window::~Window() { Close(); }

}  // namespace window_view
