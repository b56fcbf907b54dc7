/*
 * Turns camera poses, shapes, coloured quads and strings into OpenGL buffers, textures and draw
 * calls. Matrices come first: Trs places an object, and ViewProjection or ScreenProjection takes
 * the placed points to clip space for the two shader programs. Solids draws at once, with the
 * program and pass uniforms its Begin has set, while QuadBatch gathers vertices and draws them
 * when the texture or transform changes or Flush is called. TextCache hands out textures that it
 * keeps owning, so callers draw with them before the EndFrame that may delete them. GL's current
 * program and bindings are shared by all of them, so a Solids pass has to begin again after quads
 * were drawn.
 */
#include "gl_kit.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/application.hpp"
#include "platform/rendering.hpp"

namespace window_view {

using platform::Camera;
namespace Mathf = platform::Mathf;

// Column c of the result is this matrix applied to column c of r, so in a product the right-hand
// matrix acts on a point first. With column-major storage, m[k * 4 + row] is the element in column
// k.
Mat4 Mat4::operator*(const Mat4& r) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * r.m[c * 4 + k];
            out.m[c * 4 + row] = s;
        }
    return out;
}

// The point counts as having w = 1, and the result's own w is not computed. For a perspective
// matrix this gives clip x, y and z before the division by w.
Vector3 Mat4::TransformPoint(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The columns are the rotated, scaled axes and then the position, so a point is scaled, turned and
// moved in that order. With scale (2, 1, 1), no rotation and position (5, 0, 0), the point (1, 0,
// 0) lands at x = 7.
Mat4 Trs(Vector3 t, Quaternion q, Vector3 s) {
    const Vector3 x = q * Vector3(s.x, 0, 0), y = q * Vector3(0, s.y, 0), z = q * Vector3(0, 0, s.z);
    Mat4 out;
    const float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    std::copy(v, v + 16, out.m);
    return out;
}

// The view part undoes the camera's pose: its columns are the world axes as seen from the camera.
// The camera's scale is left out, so a scaled parent does not stretch the picture.
Mat4 ViewProjection(const Camera& cam) {
    const platform::Transform* t = cam.transform();
    const Quaternion inv = Quaternion::Inverse(t->rotation());
    const Vector3 ax = inv * Vector3(1, 0, 0), ay = inv * Vector3(0, 1, 0), az = inv * Vector3(0, 0, 1);
    // Where the world's origin lies in view space. An unrotated camera at (0, 0, -10) gives (0, 0,
    // 10), so the origin is ten units ahead.
    const Vector3 e = inv * (Vector3() - t->position());
    Mat4 view;
    const float v[16] = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, e.x, e.y, e.z, 1};
    std::copy(v, v + 16, view.m);

    // The far plane is kept beyond the near one, because both projections divide by f - n.
    const float n = cam.nearClipPlane, f = std::max(cam.farClipPlane, n + 0.01f);
    // Half the visible height: in world units for an orthographic camera, and at depth 1 for a
    // perspective one. A 60 degree field of view gives tan 30, about 0.577.
    const float halfH = cam.orthographic ? cam.orthographicSize : std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfW = halfH * cam.aspect();
    Mat4 proj;
    // A new Mat4 is the identity. In the perspective case a leftover 1 in m[15] would be added to
    // w and spoil the division by depth.
    std::fill(proj.m, proj.m + 16, 0.0f);
    proj.m[0] = 1 / halfW;
    proj.m[5] = 1 / halfH;
    if (cam.orthographic) {
        // Depth maps linearly here: z = n gives -1 and z = f gives 1.
        proj.m[10] = 2 / (f - n);
        proj.m[14] = -(f + n) / (f - n);
        proj.m[15] = 1;
    } else {
        // Here w becomes the view depth itself, positive because the view looks along +z. At z = n
        // the row gives -n, which divided by w = n is -1; at z = f it gives f, which becomes 1.
        proj.m[10] = (f + n) / (f - n);
        proj.m[11] = 1;
        proj.m[14] = -2 * f * n / (f - n);
    }
    return proj * view;
}

// Stretches 0..w and 0..h onto -1..1, so on a screen 1080 wide x = 540 lands at 0. Both sizes must
// be non-zero.
Mat4 ScreenProjection(float w, float h) {
    Mat4 out;
    out.m[0] = 2 / w;
    out.m[5] = 2 / h;
    out.m[10] = -1;
    out.m[12] = -1;
    out.m[13] = -1;
    return out;
}

namespace {

// Returns a shader the caller must delete, or 0 with the start of the driver's log in `error`. The
// failed shader object is deleted here.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("a shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // The fragment shader is not tried after a failed vertex shader, so `error` keeps the first
    // cause.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion and frees it along with the program. Doing
    // this before the status check covers the success and failure paths alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "a shader program did not link";
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Normals go through the inverse transpose of the model matrix, because a plain multiplication
// would tilt them off the surface when the scale differs per axis.
const char* kSolidVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    gl_Position = uViewProj * w;
})";

// Brightness runs from 0.42 facing away from the light to 1.0 facing it. Fog blends by distance
// from the eye: with start 20 and end 60, a point at 40 is half fog. The max keeps an equal start
// and end from dividing by zero, and alpha is left as given.
const char* kSolidFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLight;     // direction the light travels
uniform vec3 uEye;
uniform vec3 uFog;       // x: on, y: start, z: end
uniform vec3 uFogColor;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLight), 0.0);
    vec3 lit = uColor.rgb * (0.42 + 0.58 * diffuse);
    if (uFog.x > 0.5) {
        float d = length(vWorld - uEye);
        float k = clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
        lit = mix(lit, uFogColor, k);
    }
    outColor = vec4(lit, uColor.a);
})";

// Colour travels with the vertex rather than in a uniform, so quads of many colours can share one
// draw call.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPos, 1.0);
})";

// The texture multiplies the vertex colour, so a white texel gives a flat fill and white lettering
// takes the tint.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; })";

// Six floats per vertex, in the order that the attribute pointers and the count in Mesh::Upload
// rely on.
void Push(std::vector<float>& v, Vector3 p, Vector3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A cube of side 1 about the origin, so the scale in a model matrix is directly the drawn size.
// Faces share no vertices, which keeps their normals flat: 6 faces of 6 vertices make 36.
std::vector<float> CubeVertices() {
    std::vector<float> v;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        const Vector3 a = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // The first axis must not be parallel to the normal or this product would be zero, which
        // is why the top and bottom faces start from x instead of y.
        const Vector3 b = Vector3::Cross(n, a);
        const Vector3 c = n * 0.5f;
        const Vector3 q[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f,
                              c - a * 0.5f + b * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) Push(v, q[i], n);
    }
    return v;
}

// Rings run from the top pole down and sectors run around the y axis. Where a ring touches a pole,
// two corners of its quad meet, so one of its two triangles has no area and shows nothing.
std::vector<float> SphereVertices(int rings, int sectors) {
    std::vector<float> v;
    auto at = [&](int r, int s) {
        const float th = Mathf::PI * r / rings, ph = 2 * Mathf::PI * s / sectors;
        return Vector3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            const Vector3 q[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
            // On a unit sphere a point is its own normal. Only the position is halved, giving a
            // ball of diameter 1.
            for (int i : {0, 1, 2, 0, 2, 3}) Push(v, q[i] * 0.5f, q[i]);
        }
    return v;
}

// A sector adds 12 vertices: two side triangles and one triangle for each cap. Side normals follow
// the rim so the wall shades as round, while the caps repeat the rim points with vertical normals
// to keep a sharp edge.
std::vector<float> CylinderVertices(int sectors) {
    std::vector<float> v;
    for (int s = 0; s < sectors; ++s) {
        const float a0 = 2 * Mathf::PI * s / sectors, a1 = 2 * Mathf::PI * (s + 1) / sectors;
        const Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        const Vector3 b0 = n0 * 0.5f + Vector3(0, -0.5f, 0), b1 = n1 * 0.5f + Vector3(0, -0.5f, 0);
        const Vector3 t0 = b0 + Vector3(0, 1, 0), t1 = b1 + Vector3(0, 1, 0);
        Push(v, b0, n0), Push(v, t0, n0), Push(v, t1, n1);
        Push(v, b0, n0), Push(v, t1, n1), Push(v, b1, n1);
        Push(v, {0, 0.5f, 0}, {0, 1, 0}), Push(v, t0, {0, 1, 0}), Push(v, t1, {0, 1, 0});
        Push(v, {0, -0.5f, 0}, {0, -1, 0}), Push(v, b1, {0, -1, 0}), Push(v, b0, {0, -1, 0});
    }
    return v;
}

std::vector<float> OctahedronVertices() {
    std::vector<float> v;
    const Vector3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    const Vector3 ring[4] = {{0.35f, 0, 0}, {0, 0, 0.35f}, {-0.35f, 0, 0}, {0, 0, -0.35f}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = ring[i], b = ring[(i + 1) % 4];
        for (const Vector3& tip : {top, bottom}) {
            Vector3 n = Vector3::Cross(b - a, tip - a).normalized();
            // The cross product's sign differs between the upper and lower tip. a + b + tip points
            // from the centre out through the face, so a negative dot means the normal points
            // inwards and is turned. The winding stays mixed, so face culling would drop some of
            // these triangles.
            if (Vector3::Dot(n, a + b + tip) < 0) n = n * -1.0f;
            Push(v, a, n), Push(v, b, n), Push(v, tip, n);
        }
    }
    return v;
}

// A flat unit square whose normal faces -z, towards a camera looking along +z.
std::vector<float> PanelVertices() {
    std::vector<float> v;
    const Vector3 q[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v, q[i], {0, 0, -1});
    return v;
}

}  // namespace

// The first call makes the vertex array and records the layout; later calls only replace the data,
// so a mesh can be refilled in place. The data must hold whole vertices of six floats.
void Mesh::Upload(const std::vector<float>& data) {
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    }
    // Bound again for later calls, when another mesh or the quad batch may have left its own
    // buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    count = static_cast<GLsizei>(data.size() / 6);
}

// Draws with whatever program and uniforms are current. A mesh that was not filled, or was filled
// with no vertices, draws nothing.
void Mesh::Draw() const {
    if (!vao || !count) return;
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, count);
}

// Clearing the handles makes a second call harmless and lets Upload build the mesh anew.
void Mesh::Release() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = vbo = 0;
    count = 0;
}

// A uniform name that does not match the shader yields -1, which GL ignores silently when it is
// set, so a renamed uniform shows up as a wrong picture rather than an error.
bool Solids::Init(std::string& error) {
    program_ = Link(kSolidVertex, kSolidFragment, error);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uFog_ = glGetUniformLocation(program_, "uFog");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    // The enum's value is the index into meshes_, so a new Primitive needs a larger array as well
    // as an upload here.
    meshes_[static_cast<int>(Primitive::Cube)].Upload(CubeVertices());
    meshes_[static_cast<int>(Primitive::Sphere)].Upload(SphereVertices(12, 18));
    meshes_[static_cast<int>(Primitive::Cylinder)].Upload(CylinderVertices(20));
    meshes_[static_cast<int>(Primitive::Octahedron)].Upload(OctahedronVertices());
    meshes_[static_cast<int>(Primitive::Panel)].Upload(PanelVertices());
    return true;
}

void Solids::Release() {
    for (Mesh& m : meshes_) m.Release();
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

// Sets what stays the same for a whole pass. Draw and DrawMesh set only the model matrix and the
// colour, and do not select the program themselves.
void Solids::Begin(const Mat4& viewProjection, Vector3 eye) {
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProjection.m);
    const Vector3 light = Vector3(0.35f, -1.0f, 0.55f).normalized();
    glUniform3f(uLight_, light.x, light.y, light.z);
    glUniform3f(uEye_, eye.x, eye.y, eye.z);
    const platform::RenderSettings& rs = platform::RenderSettings::Current();
    glUniform3f(uFog_, rs.fog ? 1.0f : 0.0f, rs.fogStartDistance, rs.fogEndDistance);
    glUniform3f(uFogColor_, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
}

void Solids::Draw(Primitive p, const Mat4& model, Color color) { DrawMesh(mesh(p), model, color); }

void Solids::DrawMesh(const Mesh& mesh, const Mat4& model, Color color) {
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.m);
    glUniform4f(uColor_, color.r, color.g, color.b, color.a);
    mesh.Draw();
}

bool QuadBatch::Init(std::string& error) {
    program_ = Link(kQuadVertex, kQuadFragment, error);
    if (!program_) return false;
    uTransform_ = glGetUniformLocation(program_, "uTransform");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Nine floats per vertex: position at 0, texture coordinates at 3, colour at 5. Vertex writes
    // them in this order and Flush divides by nine.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    // One white texel lets untextured shapes go through the same shader and the same batch.
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // GL's default minifying filter expects mipmaps; without this a texture that has none counts
    // as incomplete and would not show its white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void QuadBatch::Release() {
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    white_ = vbo_ = vao_ = program_ = 0;
}

void QuadBatch::Begin(const Mat4& transform) {
    // Quads still waiting belong to the old transform, so they have to be drawn before the uniform
    // changes.
    Flush();
    glUseProgram(program_);
    glUniformMatrix4fv(uTransform_, 1, GL_FALSE, transform.m);
    glActiveTexture(GL_TEXTURE0);
    texture_ = white_;
}

void QuadBatch::Vertex(Vector3 p, float u, float v, Color c) {
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

// Texture 0 stands for the white texel. Quads wait in call order, and a change of texture draws
// the waiting ones first, so later quads still cover earlier ones.
void QuadBatch::Quad(const Vector3 q[4], Color c, GLuint texture, float u0, float v0, float u1, float v1) {
    if (!texture) texture = white_;
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
    // Texture rows run top-down: v0 is the top edge.
    Vertex(q[0], u0, v1, c), Vertex(q[1], u0, v0, c), Vertex(q[2], u1, v0, c);
    Vertex(q[0], u0, v1, c), Vertex(q[2], u1, v0, c), Vertex(q[3], u1, v1, c);
}

void QuadBatch::Triangle(const Vector3 t[3], Color c) {
    if (texture_ != white_) {
        Flush();
        texture_ = white_;
    }
    // The texture coordinates are the middle of the single white texel, so the colour comes
    // through unchanged.
    for (int i = 0; i < 3; ++i) Vertex(t[i], 0.5f, 0.5f, c);
}

// Draws what is waiting with the current blend and depth state, so callers flush before they
// change that state. With nothing waiting it returns at once, which makes the call in Begin free.
void QuadBatch::Flush() {
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 9));
    vertices_.clear();
}

bool TextCache::Init(std::string& error) {
    // SDL_ttf is started only if it is not already running.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("no font engine: ") + TTF_GetError();
        return false;
    }
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        // The error_code form reports an unreadable path as "not a file" instead of throwing, so
        // the next path is tried.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            fontPath_ = path;
            return true;
        }
    }
    error = "no font: /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf is missing (Debian's fonts-dejavu-core)";
    return false;
}

void* TextCache::font(int size, bool outline) {
    // A reference into the map, so the assignment below stores the font. A font that failed to
    // open stays null and is tried again on the next request.
    void*& f = fonts_[{size, outline}];
    if (!f) {
        TTF_Font* opened = TTF_OpenFont(fontPath_.c_str(), size);
        // The outline is a twelfth of the size and at least one pixel: size 48 gets 4, size 10
        // gets 1.
        if (opened && outline) TTF_SetFontOutline(opened, std::max(1, size / 12));
        f = opened;
    }
    return f;
}

// The size is clamped before the lookup, so requests for 250 and 200 share one entry. An id of 0
// in the result means there is nothing to draw, and callers must check for it.
TextCache::Texture TextCache::Get(const std::string& text, int size) {
    size = std::clamp(size, 6, 200);
    auto found = entries_.find({text, size});
    if (found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    Texture tex;
    auto* fill = static_cast<TTF_Font*>(font(size, false));
    auto* edge = static_cast<TTF_Font*>(font(size, true));
    if (fill && edge && !text.empty()) {
        SDL_Surface* back = TTF_RenderUTF8_Blended(edge, text.c_str(), SDL_Color{20, 20, 28, 255});
        SDL_Surface* front = TTF_RenderUTF8_Blended(fill, text.c_str(), SDL_Color{255, 255, 255, 255});
        // RGBA32 names the byte order in memory, which matches the GL_RGBA and GL_UNSIGNED_BYTE
        // upload below on any machine.
        SDL_Surface* both = back ? SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (both && front) {
            const int o = TTF_GetFontOutline(edge);
            // The outlined surface is larger by the outline's width on each side, so the white
            // fill is shifted by that much to sit centred in it.
            SDL_Rect at{o, o, front->w, front->h};
            // Blending mixes the fill's soft edges with the dark outline instead of replacing it
            // with transparent pixels.
            SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(front, nullptr, both, &at);
            glGenTextures(1, &tex.id);
            glBindTexture(GL_TEXTURE_2D, tex.id);
            // SDL may pad its rows, so GL is told the real row length in pixels. It goes back to 0
            // afterwards, as the setting would otherwise skew later uploads.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, both->pitch / 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, both->w, both->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, both->pixels);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            tex.width = both->w;
            tex.height = both->h;
        }
        if (both) SDL_FreeSurface(both);
        if (back) SDL_FreeSurface(back);
        if (front) SDL_FreeSurface(front);
    }
    // An empty result is stored too, so text that cannot be rendered is not tried again on each
    // frame it is asked for.
    entries_[{text, size}] = {tex, frame_};
    return tex;
}

void TextCache::EndFrame() {
    ++frame_;
    // Counters change every few frames; their old faces go after two seconds unseen.
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Get refreshes lastUsed. An entry last used in frame 100 survives frame 220, at a
        // difference of 120, and is dropped in frame 221.
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.texture.id) glDeleteTextures(1, &it->second.texture.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::Release() {
    for (auto& [key, e] : entries_)
        if (e.texture.id) glDeleteTextures(1, &e.texture.id);
    entries_.clear();
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace window_view
