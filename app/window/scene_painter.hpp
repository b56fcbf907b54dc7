// Draws one frame of the running game: the world through the main camera, then the UI canvases.
//
// The world. Every active object is drawn by the first of these that fits it:
//   1. a `Renderer`: its mesh's box in its material's colour (the engine stand-in keeps no
//      real meshes), turned and scaled with its object;
//   2. an entry of the kind table (`Kinds()` in scene_painter.cpp), matched by a component the
//      object carries: creatures (any `SpiderBase`, the player's `SpiderHandler` and the hub's
//      bosses at twice the size) as rounded bodies sized by their level, food, diamonds, gates as translucent panels the
//      size of their trigger, hurdles, pads and pickups;
//   3. its colliders by shape, when neither it nor anything above or below it was drawn by 1
//      or 2: solid boxes, spheres and capsules as lit solids, trigger volumes as a faint
//      footprint on the ground; the colour comes from the object's name (digits and a
//      "_N" suffix left out), so every new kind gets a steady colour of its own.
// So a new kind of object shows up as its collider at once; to give it a better primitive,
// add one line to the kind table naming its component and its parts (primitive, offset, size,
// colour; an alpha below 1 draws it translucent, after the solids, far to near).
// Splines at least 10 m long are roads: a grey ribbon along them with white edges, over a
// ground plane under the lowest road. Texts in the world (`Text3D`, and `Text` outside a
// screen canvas, such as level badges) are camera-facing labels over everything else; a badge
// is lifted above the body it belongs to, a gate's label sits in the middle of its gate.
//
// The UI. Screen-overlay root canvases in sorting order, each walked in hierarchy order (later
// siblings on top, as the hit test sees them): images as their rectangles in their colour
// (filled images by their fill amount and method, radial fills as discs; a sprite's picture as
// one colour that stands for its art, times the image's colour), texts centred in their
// rectangles in a real font with a dark edge, every colour times the alpha of the canvas groups
// above; inactive objects and disabled graphics are not drawn.
#pragma once

#include <map>
#include <string>

#include "gl_kit.hpp"

namespace window_view {

class ScenePainter {
public:
    bool Init(std::string& error);
    void Release();
    // Draws into the current viewport, `viewportHeight` pixels high.
    void Draw(int viewportHeight);

private:
    struct Road {
        Mesh surface, edges;
        std::size_t points = 0;
        double length = 0;
        Vector3 first, last;
        float lowest = 0;
        long seen = 0;
    };
    void DrawWorld(int viewportHeight);
    void DrawCanvases(int viewportHeight);
    Road& RoadFor(const void* spline, const std::vector<Vector3>& samples, std::size_t points, double length);
    std::map<const void*, Road> roads_;
    long frame_ = 0;
    Solids solids_;
    QuadBatch quads_;
    TextCache texts_;
};

}  // namespace window_view
