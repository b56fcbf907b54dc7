// The few OpenGL 3.3 core pieces the window draws with: matrices, two shader programs, static
// primitive meshes, a streaming quad batch and a cache of text textures.
//
// Everything here needs a current GL context and is released before the context goes. The
// matrices follow the engine's camera exactly (view space +z forward, +y up; the vertical field
// of view over the phone's 9:16 screen), so a point lands on the pixel the game's own
// `Camera::WorldToScreenPoint` names, which the window's tests rely on.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/math.hpp"

namespace window_view {

using platform::Color;
using platform::Quaternion;
using platform::Vector3;

// Column-major 4x4, as GL reads it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4 operator*(const Mat4& r) const;
    Vector3 TransformPoint(Vector3 p) const;
};
Mat4 Trs(Vector3 position, Quaternion rotation, Vector3 scale);
// World to clip space for the camera; depth runs from its near to its far plane.
Mat4 ViewProjection(const platform::Camera& camera);
// Phone screen pixels (origin bottom-left) to clip space.
Mat4 ScreenProjection(float width, float height);

// A lit solid: position and normal per vertex.
struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
    void Upload(const std::vector<float>& positionNormal);
    void Draw() const;
    void Release();
};

enum class Primitive { Cube, Sphere, Cylinder, Octahedron, Panel };

class Solids {
public:
    bool Init(std::string& error);
    void Release();
    // Starts a pass: the camera, the light and the fog.
    void Begin(const Mat4& viewProjection, Vector3 eye);
    void Draw(Primitive p, const Mat4& model, Color color);
    void DrawMesh(const Mesh& mesh, const Mat4& model, Color color);
    const Mesh& mesh(Primitive p) const { return meshes_[static_cast<int>(p)]; }

private:
    GLuint program_ = 0;
    GLint uViewProj_ = -1, uModel_ = -1, uColor_ = -1, uLight_ = -1, uEye_ = -1, uFog_ = -1, uFogColor_ = -1;
    Mesh meshes_[5];
};

// Textured, coloured quads in one streaming buffer; a change of texture or transform flushes.
class QuadBatch {
public:
    bool Init(std::string& error);
    void Release();
    void Begin(const Mat4& transform);
    // Corners in order lower-left, upper-left, upper-right, lower-right (z free for 3D use).
    void Quad(const Vector3 corners[4], Color color, GLuint texture = 0, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    void Triangle(const Vector3 corners[3], Color color);
    void Flush();
    GLuint white() const { return white_; }

private:
    void Vertex(Vector3 p, float u, float v, Color c);
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0, texture_ = 0;
    GLint uTransform_ = -1;
    std::vector<float> vertices_;
};

// Text drawn by SDL2_ttf in white with a dark outline, kept as textures by (text, pixel size);
// tinted when drawn. Entries unused for a while are dropped at the end of a frame.
class TextCache {
public:
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
    };
    bool Init(std::string& error);
    void Release();
    Texture Get(const std::string& text, int pixelSize);
    void EndFrame();

private:
    struct Entry {
        Texture texture;
        long lastUsed = 0;
    };
    void* font(int pixelSize, bool outline);
    std::string fontPath_;
    std::map<std::pair<int, bool>, void*> fonts_;
    std::map<std::pair<std::string, int>, Entry> entries_;
    long frame_ = 0;
};

}  // namespace window_view
