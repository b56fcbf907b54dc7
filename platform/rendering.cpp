/*
 * Looks up material properties by name, gives a renderer its own material, fits a world box around
 * a mesh and finds the settings in force. Floats and colours sit in separate maps, so one name can
 * hold both. The bounds depend on the virtual `mesh()` and the transform, and are worked out
 * afresh on each call.
 */
#include "platform/rendering.hpp"

#include <algorithm>

#include "platform/world.hpp"

namespace platform {

Material::Material(std::string n, std::vector<std::string> properties)
    : name(std::move(n)), declared_(std::move(properties)) {}

// Setting a property makes it present even if it was never declared. A declared but unset one is
// present too, though the getters still return their defaults.
bool Material::HasProperty(std::string_view property) const {
    if (floats_.find(property) != floats_.end() || colors_.find(property) != colors_.end()) return true;
    return std::find(declared_.begin(), declared_.end(), property) != declared_.end();
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) floats_.emplace(std::string(property), value);
    else it->second = value;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
    auto it = colors_.find(property);
    if (it == colors_.end()) colors_.emplace(std::string(property), value);
    else it->second = value;
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

Material* Renderer::material() {
    // The copy replaces `sharedMaterial` itself, so later reads of that field see it too; the flag
    // keeps further calls from copying again.
    if (!ownsMaterial_) {
        auto own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        if (sharedMaterial) own->name = sharedMaterial->name + " (Instance)";
        sharedMaterial = std::move(own);
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

const Mesh* Renderer::mesh() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh.get() : nullptr;
}

Bounds Renderer::bounds() const {
    Transform* t = transform();
    const Mesh* m = mesh();
    if (!m) return {t->position(), {}};
    const Vector3 lo = m->bounds.min(), hi = m->bounds.max();
    Vector3 mn{INFINITY, INFINITY, INFINITY}, mx{-INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < 8; ++i) {
        // Each bit of `i` picks one axis end: 5 (binary 101) gives hi.x, lo.y, hi.z. All eight are
        // needed, since a rotation can make any corner the extreme one.
        Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector3 w = t->TransformPoint(corner);
        for (int k = 0; k < 3; ++k) {
            mn[k] = std::min(mn[k], w[k]);
            mx[k] = std::max(mx[k], w[k]);
        }
    }
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

namespace {
struct GraphicsState {
    GraphicsState() = default;
    explicit GraphicsState(World&) {}
    RenderSettings render;
    QualitySettings quality;
};
GraphicsState* Orphan() {
    static GraphicsState state;  // settings touched with no world running
    return &state;
}
// The answer can change as worlds come and go, so take the reference anew instead of keeping it.
GraphicsState& State() {
    World* w = World::Current();
    return w ? w->GetSystem<GraphicsState>() : *Orphan();
}
}  // namespace

RenderSettings& RenderSettings::Current() { return State().render; }
QualitySettings& QualitySettings::Current() { return State().quality; }

}  // namespace platform
