// Materials, renderers, meshes and the global render and quality settings, as data.
//
// A `Material` keeps named float and colour parameters. Renderers share a material until the
// game asks a renderer for `material()`: that call gives the renderer its own copy (once), as the
// engine does, so recolouring one track piece leaves the others alone. A renderer without a
// material gets a plain default one on that call, never null. `bounds()` is the world-space box
// around the mesh's local box (MeshFilter's mesh, or the skinned renderer's own).
//
// `RenderSettings` and `QualitySettings` live with the world: a scene load keeps them (a scene
// that wants other values sets them itself) and a new host starts from the defaults.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_object.hpp"

namespace platform {

class Material {
public:
    explicit Material(std::string name = "Default-Material", std::vector<std::string> properties = {});

    std::string name;

    // Properties of the shader, plus any set since.
    bool HasProperty(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when never set
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;  // white when never set
    // The main colour ("_Color").
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }

private:
    std::vector<std::string> declared_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};
using MaterialRef = std::shared_ptr<Material>;

struct Mesh {
    std::string name;
    Bounds bounds;  // local space
};
using MeshRef = std::shared_ptr<const Mesh>;

class MeshFilter : public Component {
public:
    MeshRef sharedMesh;
    MeshFilter() = default;
    explicit MeshFilter(MeshRef mesh) : sharedMesh(std::move(mesh)) {}
};

class Renderer : public Component {
public:
    MaterialRef sharedMaterial;

    // This renderer's own copy of its material, made on first use.
    Material* material();
    bool hasOwnMaterial() const { return ownsMaterial_; }
    // World-space box; a zero box at the object's position without a mesh.
    Bounds bounds() const;
    // The mesh's local box, when there is a mesh.
    virtual const Mesh* mesh() const;

private:
    bool ownsMaterial_ = false;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {
public:
    MeshRef sharedMesh;
    const Mesh* mesh() const override { return sharedMesh.get(); }
};

struct RenderSettings {
    bool fog = false;
    Color fogColor = Color::gray();
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    MaterialRef skybox;

    static RenderSettings& Current();
};

struct QualitySettings {
    float shadowDistance = 50;
    int globalTextureMipmapLimit = 0;  // largest mip levels every texture skips
    int& masterTextureLimit = globalTextureMipmapLimit;  // the older name of the same setting

    QualitySettings() = default;
    QualitySettings(const QualitySettings&) = delete;
    QualitySettings& operator=(const QualitySettings&) = delete;
    static QualitySettings& Current();
};

}  // namespace platform
