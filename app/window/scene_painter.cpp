/*
 * Paints a frame from the live game objects, using plain shapes in place of models and flat
 * colours in place of pictures. Draw clears the screen and then runs DrawWorld and DrawCanvases,
 * in that order, so the interface covers the world. For the world, FrameBuilder first walks the
 * object tree and sorts shapes into solid and translucent lists; roads, ground and solids are then
 * drawn before the translucent shapes and the labels. Road meshes and text textures are kept
 * between frames and dropped when they go unused, with frame_ as the clock for the roads. GL's
 * depth and blend switches are shared by the passes, so their order matters.
 */
#include "scene_painter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

#include "game/gameplay/player/spider_base.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/boosters.hpp"
#include "game/gameplay/track/end_point.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/gameplay/track/pickups.hpp"
#include "game/gameplay/track/shield.hpp"
#include "game/hub/area_boss.hpp"
#include "platform/application.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/spline_follower.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"

namespace window_view {

using namespace platform;

namespace {

// Shared by the road mesh and the finish line, which is therefore as wide as the road: 5 units.
constexpr float kRoadHalfWidth = 2.5f;
// Splines shorter than this are not drawn as roads.
constexpr float kMinRoadLength = 10.0f;
constexpr float kLabelHeight = 0.9f;  // metres, for texts in the world

// Scales brightness only; alpha stays, so a shaded part is as translucent as its source.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct Part {
    Primitive shape;
    Vector3 offset;  // local to the object, before its rotation
    Vector3 size;
    Color color;
};
using Parts = std::vector<Part>;

// A rounded body for a creature of the given level number (1 and up): body, head and eyes.
void CreatureParts(Parts& out, int level, Color color) {
    // Size grows by 0.07 a level from 0.7: level 1 gives 0.7, level 11 gives 1.4, and the cap of
    // 3.5 is reached at level 41. Levels below 1 count as 1.
    const float s = std::min(0.7f + 0.07f * static_cast<float>(std::max(level, 1) - 1), 3.5f);
    // The body's centre is at 0.45 and its half height is 0.4, so it hovers just above the
    // object's origin at any size. The head and eyes lie towards +z, the object's front.
    out.push_back({Primitive::Sphere, {0, 0.45f * s, 0}, {1.1f * s, 0.8f * s, 1.3f * s}, color});
    out.push_back({Primitive::Sphere, {0, 0.6f * s, 0.65f * s}, {0.6f * s, 0.55f * s, 0.55f * s}, Shade(color, 0.85f)});
    const Color eye(0.05f, 0.05f, 0.08f);
    out.push_back({Primitive::Sphere, {-0.15f * s, 0.72f * s, 0.9f * s}, {0.12f * s, 0.12f * s, 0.12f * s}, eye});
    out.push_back({Primitive::Sphere, {0.15f * s, 0.72f * s, 0.9f * s}, {0.12f * s, 0.12f * s, 0.12f * s}, eye});
}

// The trigger box of a gate, hurdle or pad, as (centre offset, size).
std::optional<std::pair<Vector3, Vector3>> BoxOf(GameObject* go) {
    // Both values are in the holder's local units; the object's scale is applied later, in
    // FrameBuilder::Parts. Without a box the callers use a default size of their own.
    if (auto* box = go->GetComponent<BoxCollider>()) return std::make_pair(box->center.get(), box->size.get());
    return std::nullopt;
}

// The player creature's level number, looked up once a frame: creatures it can eat look so.
int g_playerLevel = 1;
// DrawWorld sets the value before it walks the objects. It is a global because the table of kinds
// is built once and its functions cannot capture a per-frame value.
int PlayerLevel() { return g_playerLevel; }

// A `look` that returns false must leave the parts untouched, since the next kinds fill the same
// list. Returning true without parts claims the object while showing nothing.
struct Kind {
    const char* what;
    std::function<bool(GameObject*, Parts&)> look;  // false: not this kind
};

// The kind table: the first entry whose component the object carries gives its parts.
const std::vector<Kind>& Kinds() {
    // Order decides for an object that carries several of these components. The player's entry
    // comes before the general creature entry, so the player keeps its own colour.
    static const std::vector<Kind> kinds = {
        {"player creature",
         [](GameObject* go, Parts& out) {
             auto* c = go->GetComponent<Marrowind::SpiderHandler>();
             if (!c) return false;
             CreatureParts(out, std::max(c->currentLevelCount, 1), Color(1.0f, 0.55f, 0.15f));
             return true;
         }},
        {"creature",  // end-point creatures and every other level-bearing creature
         [](GameObject* go, Parts& out) {
             auto* c = go->GetComponent<SpiderBase>();
             if (!c) return false;
             // The stored level is one below the number compared: a stored 4 becomes 5, which is
             // green for a player of level 5 or more and purple for a weaker one.
             const int level = static_cast<int>(c->Level()) + 1;
             CreatureParts(out, level, level <= PlayerLevel() ? Color(0.45f, 0.8f, 0.35f) : Color(0.75f, 0.25f, 0.55f));
             return true;
         }},
        {"hub boss",  // twice a creature's size, coloured like the creatures by the player's level
         [](GameObject* go, Parts& out) {
             auto* boss = go->GetComponent<Marrowind::AreaBoss>();
             if (!boss) return false;
             // Still true, so the walk does not fall back to drawing the dead boss's colliders.
             if (boss->isDead) return true;  // eaten: nothing left to see
             const int level = static_cast<int>(boss->bossLevel) + 1;
             const std::size_t first = out.size();
             CreatureParts(out, level, level <= PlayerLevel() ? Color(0.45f, 0.8f, 0.35f) : Color(0.75f, 0.25f, 0.55f));
             // Offsets and sizes are doubled together, which keeps the parts joined and the body's
             // underside near the ground.
             for (std::size_t i = first; i < out.size(); ++i) {
                 out[i].offset = out[i].offset * 2.0f;
                 out[i].size = out[i].size * 2.0f;
             }
             return true;
         }},
        {"gate",
         [](GameObject* go, Parts& out) {
             auto* gate = go->GetComponent<Marrowind::Gate>();
             if (!gate) return false;
             auto box = BoxOf(go).value_or(std::make_pair(Vector3(0, 1.5f, 0), Vector3(2.5f, 3, 0.5f)));
             const bool bad = gate->gateType == Marrowind::GateTypes::Subtraction;
             const Color face = bad ? Color(1.0f, 0.3f, 0.3f, 0.45f) : Color(0.25f, 0.65f, 1.0f, 0.45f);
             // The face takes the box's width and height but is almost flat. Its alpha of 0.45
             // sends it to the translucent pass, while the posts are solid.
             out.push_back({Primitive::Cube, box.first, {box.second.x, box.second.y, 0.08f}, face});
             const Color post = bad ? Color(0.7f, 0.15f, 0.15f) : Color(0.15f, 0.35f, 0.8f);
             // The posts stand on the box's two side edges: a box 2.5 wide puts them 1.25 to
             // either side of its centre.
             for (float side : {-0.5f, 0.5f})
                 out.push_back({Primitive::Cube, box.first + Vector3(side * box.second.x, 0, 0), {0.15f, box.second.y, 0.15f},
                                post});
             return true;
         }},
        {"food",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<Marrowind::Food>()) return false;
             out.push_back({Primitive::Sphere, {0, 0.45f, 0}, {0.6f, 0.55f, 0.6f}, Color(0.95f, 0.25f, 0.2f)});
             out.push_back({Primitive::Cylinder, {0, 0.8f, 0}, {0.06f, 0.2f, 0.06f}, Color(0.35f, 0.25f, 0.1f)});
             return true;
         }},
        {"diamond",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<Marrowind::Diamond>()) return false;
             out.push_back({Primitive::Octahedron, {0, 0.8f, 0}, {0.7f, 0.9f, 0.7f}, Color(0.3f, 0.9f, 1.0f)});
             return true;
         }},
        {"hurdle",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<Marrowind::SpiderHurdle>()) return false;
             auto box = BoxOf(go).value_or(std::make_pair(Vector3(0, 0.5f, 0), Vector3(1.6f, 1, 0.5f)));
             out.push_back({Primitive::Cube, box.first, box.second, Color(0.55f, 0.3f, 0.15f)});
             return true;
         }},
        {"speed pad",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<SpeedBooster>()) return false;
             auto box = BoxOf(go).value_or(std::make_pair(Vector3(), Vector3(1.6f, 1, 1.6f)));
             // The box's height is ignored. The slab is 0.06 thick with its centre at 0.03, so it
             // rests on the object's origin.
             out.push_back({Primitive::Cube, {box.first.x, 0.03f, box.first.z}, {box.second.x, 0.06f, box.second.z},
                            Color(1.0f, 0.8f, 0.1f)});
             return true;
         }},
        {"shield pickup",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<ApplyShield>()) return false;
             out.push_back({Primitive::Sphere, {0, 0.8f, 0}, {0.9f, 0.9f, 0.9f}, Color(0.3f, 0.5f, 1.0f, 0.6f)});
             return true;
         }},
        {"magnet pickup",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<MagnetBooster>()) return false;
             out.push_back({Primitive::Cylinder, {0, 0.8f, 0}, {0.7f, 0.3f, 0.7f}, Color(0.85f, 0.15f, 0.2f)});
             return true;
         }},
        {"finish line",
         [](GameObject* go, Parts& out) {
             if (!go->GetComponent<GameEnd>()) return false;
             out.push_back({Primitive::Cube, {0, 0.02f, 0}, {2 * kRoadHalfWidth, 0.04f, 0.8f}, Color(0.95f, 0.95f, 0.95f)});
             return true;
         }},
        {"end point trigger",  // the sequence's start: nothing a player sees
         [](GameObject* go, Parts&) { return go->GetComponent<EndPointDetaction>() != nullptr; }},
    };
    return kinds;
}

// A steady colour per kind of object: its name without digits and a trailing "_N".
Color NameColor(const std::string& name) {
    // Digits are dropped wherever they stand, then trailing underscores and spaces: "Wall2_13"
    // becomes "Wall_" and then "Wall", so numbered copies share a colour.
    std::string stem;
    for (char ch : name)
        if (!(ch >= '0' && ch <= '9')) stem += ch;
    while (!stem.empty() && (stem.back() == '_' || stem.back() == ' ')) stem.pop_back();
    const std::size_t h = std::hash<std::string>{}(stem);
    // Takes one byte of the hash per channel and maps 0..255 to 0.35..0.90, so no channel comes
    // out near black or fully bright.
    auto channel = [&](int shift) { return 0.35f + 0.55f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    return {channel(0), channel(8), channel(16)};
}

struct Drawn {
    Mat4 model;
    Color color;
    Primitive shape;
    float distance;  // to the eye, for the translucent pass
};

// Collects one frame's shapes without calling GL, because translucent shapes can be sorted only
// once all of them are known.
class FrameBuilder {
public:
    FrameBuilder(Vector3 eye) : eye_(eye) {}

    std::vector<Drawn> solid, translucent;
    std::unordered_map<const GameObject*, float> tops;  // world height of what a kind drew

    // Sorts by alpha into the two lists. `at` is the point whose distance to the eye orders the
    // translucent shapes.
    void Add(const Mat4& model, Primitive shape, Color color, Vector3 at) {
        Drawn d{model, color, shape, (at - eye_).magnitude()};
        (color.a < 0.999f ? translucent : solid).push_back(d);
    }

    // Places a kind's parts: an offset is scaled, then turned with the object, then added to its
    // position. The highest part's top is kept in `tops` for the badges.
    void Parts(GameObject* go, const window_view::Parts& parts) {
        Transform* t = go->transform();
        const Vector3 scale = t->lossyScale();
        Quaternion rot = t->rotation();
        const Vector3 pos = t->position();
        float top = pos.y;
        for (const Part& p : parts) {
            Quaternion spin = rot;
            // Octahedrons turn about their own upright axis at 90 degrees per unit of Time::time,
            // so one full turn takes 4.
            if (p.shape == Primitive::Octahedron) spin = rot * Quaternion::AngleAxis(Time::time * 90.0f, Vector3::up());
            const Vector3 at = pos + rot * Vector3(p.offset.x * scale.x, p.offset.y * scale.y, p.offset.z * scale.z);
            const Vector3 size(p.size.x * scale.x, p.size.y * scale.y, p.size.z * scale.z);
            Add(Trs(at, spin, size), p.shape, p.color, at);
            // Half the part's height above its centre, taken as if the part stood upright; a
            // tilted object's top is therefore approximate.
            top = std::max(top, at.y + size.y * 0.5f);
        }
        tops[go] = top;
    }

    // Draws the mesh's bounding box rather than the mesh itself, and skips bounds without a size.
    // Such objects get no entry in `tops`.
    void Renderer(platform::Renderer* r) {
        const platform::Mesh* mesh = r->mesh();
        Transform* t = r->transform();
        const Bounds local = mesh ? mesh->bounds : Bounds{};
        if (local.size().sqrMagnitude() <= 0) return;
        Color c = r->hasOwnMaterial() ? r->material()->color() : r->sharedMaterial ? r->sharedMaterial->color() : Color(0.7f, 0.7f, 0.7f);
        // The right-hand matrix acts first: it stretches the unit cube to the mesh's local bounds,
        // and the object's pose then moves it. The box thus turns with the object.
        const Mat4 model = Trs(t->position(), t->rotation(), t->lossyScale()) * Trs(local.center, Quaternion::identity(), local.size());
        Add(model, Primitive::Cube, c, t->position());
    }

    // The last resort for objects that nothing else pictures, coloured by name so that similar
    // ones look alike.
    void Collider(platform::Collider* col) {
        Transform* t = col->transform();
        const Vector3 s = t->lossyScale();
        const Color color = NameColor(col->gameObject()->name());
        if (col->isTrigger) {
            // A zone on the ground: its footprint, faint.
            const Bounds b = col->bounds();
            // The slab is 0.04 thick and centred 0.03 above the zone's bottom, so its underside
            // clears a floor at that height by 0.01 and the two do not flicker.
            Add(Trs({b.center.x, b.min().y + 0.03f, b.center.z}, Quaternion::identity(), {b.size().x, 0.04f, b.size().z}),
                Primitive::Cube, Color(color.r, color.g, color.b, 0.3f), b.center);
            return;
        }
        if (auto* box = dynamic_cast<BoxCollider*>(col)) {
            const Vector3 at = t->TransformPoint(box->center);
            Add(Trs(at, t->rotation(), {box->size.x * s.x, box->size.y * s.y, box->size.z * s.z}), Primitive::Cube, color, at);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
            const Vector3 at = t->TransformPoint(sphere->center);
            // A sphere collider stays round under uneven scale, so the largest axis counts: radius
            // 0.5 with scale (1, 2, 1) gives a diameter of 2.
            const float d = 2 * sphere->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            Add(Trs(at, t->rotation(), {d, d, d}), Primitive::Sphere, color, at);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(col)) {
            const Vector3 at = t->TransformPoint(capsule->center);
            Vector3 size(2 * capsule->radius, 2 * capsule->radius, 2 * capsule->radius);
            // A capsule cannot be shorter than its own diameter; a smaller height gives a ball.
            // The line below stretches the chosen axis: 0 is x, 2 is z, anything else y.
            const float h = std::max<float>(capsule->height, 2 * capsule->radius);
            (capsule->direction == 0 ? size.x : capsule->direction == 2 ? size.z : size.y) = h;
            Add(Trs(at, t->rotation(), {size.x * s.x, size.y * s.y, size.z * s.z}), Primitive::Sphere, color, at);
        } else {
            // Other collider types show their world bounds, which are already aligned to the
            // world's axes and so take no rotation.
            const Bounds b = col->bounds();
            Add(Trs(b.center, Quaternion::identity(), b.size()), Primitive::Cube, color, b.center);
        }
    }

    // Returns whether anything in the subtree was drawn by a renderer or a kind.
    bool Walk(GameObject* go, bool claimedAbove) {
        // An inactive object hides its whole subtree, so the children need no visit.
        if (!go->activeInHierarchy()) return false;
        bool claimed = false;
        for (std::size_t i = 0; i < go->componentCount(); ++i)
            if (auto* r = dynamic_cast<platform::Renderer*>(go->componentAt(i)); r && r->enabled()) {
                Renderer(r);
                claimed = true;
            }
        // An enabled renderer takes precedence over the kind table, so an object is not drawn both
        // ways.
        if (!claimed) {
            window_view::Parts parts;
            for (const Kind& k : Kinds())
                if (k.look(go, parts)) {
                    claimed = true;
                    break;
                }
            if (claimed) Parts(go, parts);
        }
        bool below = false;
        // Children go before this object's colliders because the fallback needs to know whether
        // anything below was pictured. The |= still visits the remaining children after one has
        // returned true.
        for (Transform* child : go->transform()->children()) below |= Walk(child->gameObject(), claimedAbove || claimed);
        // Colliders show only where neither the object, nor an ancestor, nor a descendant was
        // pictured. This keeps a creature's hit boxes from covering its body.
        if (!claimed && !below && !claimedAbove)
            for (auto* col : go->GetComponents<platform::Collider>())
                if (col->enabled()) Collider(col);
        // Shapes drawn from colliders are not reported, so a parent and a child that both have
        // only colliders are both shown.
        return claimed || below;
    }

    // The height a badge should float at: above the body of the nearest drawn object above it.
    float LabelFloor(const GameObject* go) const {
        // Starts at the object itself and climbs to the first one in `tops`. A body whose top is
        // at 1.4 gives a floor of 1.55.
        for (const Transform* t = go->transform(); t; t = t->parent())
            if (auto it = tops.find(t->gameObject()); it != tops.end()) return it->second + 0.15f;
        // Far below any scene, so Lifted leaves the label's height alone.
        return -1e9f;
    }

private:
    Vector3 eye_;
};

// Raises a point to the floor but does not lower one that is already higher.
Vector3 Lifted(Vector3 p, float floor) { return {p.x, std::max(p.y, floor), p.z}; }

// Whether a text is drawn in the world rather than on a screen canvas.
bool InWorld(const Text* text) {
    // The nearest enabled canvas decides, so a world canvas nested under a screen one still counts
    // as world. Text under no enabled canvas counts as world too.
    for (const Transform* t = text->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled())
            return c->renderMode == RenderMode::WorldSpace;
    return true;
}

// What a sprite's picture would show, as one colour: an image shows its sprite times its own
// colour, so a white image shows the sprite's colour. Known sprites get a colour that reads as
// their art; any other gets a steady muted one from its name.
Color SpriteColor(const std::string& sprite) {
    static const std::unordered_map<std::string, Color> palette = {
        {"button", {0.22f, 0.5f, 0.92f}},          {"start", {0.2f, 0.68f, 0.3f}},
        {"start_first", {0.2f, 0.68f, 0.3f}},      {"level_button", {0.95f, 0.6f, 0.15f}},
        {"BoostButton", {0.9f, 0.35f, 0.15f}},     {"panel_background", {0.16f, 0.2f, 0.32f}},
        {"upgrade_panel", {0.26f, 0.32f, 0.5f}},   {"result_panel", {0.26f, 0.32f, 0.5f}},
        {"warning_panel", {0.6f, 0.25f, 0.2f}},    {"scroll_back", {0.2f, 0.25f, 0.4f}},
        {"day_card", {0.3f, 0.38f, 0.6f}},         {"tab_bar", {0.1f, 0.12f, 0.2f}},
        {"coin_counter", {0.12f, 0.14f, 0.22f}},   {"Coin", {1.0f, 0.8f, 0.2f}},
        {"Diamond", {0.3f, 0.9f, 1.0f}},           {"wheel", {0.95f, 0.75f, 0.3f}},
        {"pointer", {0.9f, 0.15f, 0.2f}},          {"light", {1.0f, 0.95f, 0.5f}},
        {"checkmark", {0.3f, 0.85f, 0.35f}},       {"lock", {0.45f, 0.45f, 0.5f}},
        {"selected", {0.3f, 0.85f, 0.35f}},        {"hand", {1.0f, 0.85f, 0.7f}},
    };
    // No sprite means white, which leaves the image's own colour unchanged when the two are
    // multiplied.
    if (sprite.empty()) return Color::white();
    // Names must match exactly, including upper and lower case.
    if (auto it = palette.find(sprite); it != palette.end()) return it->second;
    return Shade(NameColor(sprite), 0.8f);
}

// Multiplies the enabled groups from the object up to the root: two nested groups at 0.5 give
// 0.25. DrawCanvases gets the same product on its way down the tree.
float GroupAlpha(const GameObject* go) {
    float a = 1;
    for (const Transform* t = go->transform(); t; t = t->parent())
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled()) a *= g->alpha();
    return a;
}

}  // namespace

bool ScenePainter::Init(std::string& error) {
    // Stops at the first part that fails, so `error` names that one. A current GL context is
    // needed.
    return solids_.Init(error) && quads_.Init(error) && texts_.Init(error);
}

// Meshes do not free their GL objects when destroyed, so the roads are released one by one before
// the map is cleared.
void ScenePainter::Release() {
    for (auto& [key, road] : roads_) {
        road.surface.Release();
        road.edges.Release();
    }
    roads_.clear();
    texts_.Release();
    quads_.Release();
    solids_.Release();
}

ScenePainter::Road& ScenePainter::RoadFor(const void* key, const std::vector<Vector3>& samples, std::size_t points,
                                          double length) {
    // An unknown key creates an empty road, whose count of 0 fails the check below and forces a
    // build. `samples` must not be empty, as its first and last points are read.
    Road& road = roads_[key];
    road.seen = frame_;
    if (road.surface.count && road.points == points && road.length == length && road.first == samples.front() &&
        road.last == samples.back())
        return road;
    std::vector<float> surface, edges;
    // The normal is straight up even on slopes, so the road keeps one brightness along its length.
    auto push = [](std::vector<float>& v, Vector3 p) { v.insert(v.end(), {p.x, p.y, p.z, 0, 1, 0}); };
    road.lowest = 1e9f;
    // One sideways direction per sample, shared by the pieces on both sides, so curves have no cracks.
    std::vector<Vector3> sideways(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The direction at a sample runs from the one before it to the one after. At either end
        // the missing neighbour is replaced by the sample itself.
        Vector3 dir = samples[std::min(i + 1, samples.size() - 1)] - samples[i == 0 ? 0 : i - 1];
        // Without height the sideways direction is level, so the road does not bank on hills.
        dir.y = 0;
        // A vertical stretch or repeated points leave no direction to turn from, so the previous
        // sideways is kept, or the world's right for the first sample. A road heading along +z
        // gets +x.
        sideways[i] = dir.sqrMagnitude() > 1e-8f ? Vector3::Cross(Vector3::up(), dir).normalized()
                                                 : (i > 0 ? sideways[i - 1] : Vector3::right());
        road.lowest = std::min(road.lowest, samples[i].y);
    }
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const Vector3 a = samples[i], b = samples[i + 1], ra = sideways[i], rb = sideways[i + 1];
        // Adds one piece of a band between two samples as two triangles. `from` and `to` are
        // distances sideways from the centre line, negative on one side.
        auto strip = [&](std::vector<float>& v, float from, float to, float lift) {
            const Vector3 up(0, lift, 0);
            const Vector3 a0 = a + ra * from + up, a1 = a + ra * to + up, b0 = b + rb * from + up, b1 = b + rb * to + up;
            push(v, a0), push(v, a1), push(v, b1), push(v, a0), push(v, b1), push(v, b0);
        };
        strip(surface, -kRoadHalfWidth, kRoadHalfWidth, 0.0f);
        // The white lines are 0.15 wide, here from -2.5 to -2.35. The lift of 0.01 keeps them from
        // flickering against the road surface.
        strip(edges, -kRoadHalfWidth, -kRoadHalfWidth + 0.15f, 0.01f);
        strip(edges, kRoadHalfWidth - 0.15f, kRoadHalfWidth, 0.01f);
    }
    road.surface.Upload(surface);
    road.edges.Upload(edges);
    // The values the check above compares next time; they must describe the mesh just uploaded.
    road.points = points;
    road.length = length;
    road.first = samples.front();
    road.last = samples.back();
    return road;
}

void ScenePainter::DrawWorld(int viewportHeight) {
    Camera* cam = Camera::main();
    // Without a main camera there is no point of view, so the world stays blank and the canvases
    // are still drawn.
    if (!cam) return;
    const Mat4 viewProj = ViewProjection(*cam);
    const Vector3 eye = cam->transform()->position();
    FrameBuilder frame(eye);
    auto* player = FindObjectOfType<Marrowind::SpiderHandler>();
    // Has to be set before the walk below, because creature colours are chosen during it. With no
    // player the level counts as 1.
    g_playerLevel = player ? std::max(player->currentLevelCount, 1) : 1;
    if (World* world = World::Current())
        for (GameObject* root : world->RootObjects()) frame.Walk(root, false);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Selects the shader program that all solid and translucent draws down to the labels depend
    // on.
    solids_.Begin(viewProj, eye);

    // Roads, and the ground under the lowest of them.
    float ground = 1e9f;
    for (SplineComputer* spline : FindObjectsOfType<SplineComputer>()) {
        const double length = spline->CalculateLength();
        if (length < kMinRoadLength) continue;
        // About one piece per 0.75 units, between 16 and 4000: a length of 30 gives 40 pieces, and
        // one of 10 is raised from 13 to 16.
        const int n = std::clamp(static_cast<int>(length / 0.75), 16, 4000);
        std::vector<Vector3> samples;
        samples.reserve(n + 1);
        // Runs up to and including n, so the last sample sits at exactly 1.0, the spline's end.
        for (int i = 0; i <= n; ++i) samples.push_back(spline->EvaluatePosition(static_cast<double>(i) / n));
        // The spline is sampled each frame even when its mesh is kept, because the end points are
        // part of the check for changes.
        Road& road = RoadFor(spline, samples, spline->controlPoints().size(), length);
        solids_.DrawMesh(road.surface, Mat4{}, Color(0.36f, 0.37f, 0.42f));
        solids_.DrawMesh(road.edges, Mat4{}, Color(0.95f, 0.95f, 0.95f));
        ground = std::min(ground, road.lowest);
    }
    // No road was drawn, so `ground` still holds its start value and height 0 is used.
    if (ground > 1e8f) ground = 0;
    const float far = std::min(cam->farClipPlane, 400.0f);
    // The slab's top ends up 0.05 under the lowest road point, so it does not cut through the
    // road. It is centred on the eye, so the player cannot walk to its edge.
    solids_.Draw(Primitive::Cube, Trs({eye.x, ground - 0.06f, eye.z}, Quaternion::identity(), {2 * far, 0.02f, 2 * far}),
                 Color(0.42f, 0.68f, 0.36f));
    for (const Drawn& d : frame.solid) solids_.Draw(d.shape, d.model, d.color);

    // Translucent parts far to near, seen through but not hiding what lies behind them.
    std::sort(frame.translucent.begin(), frame.translucent.end(),
              [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing stays on, so solid shapes still hide translucent ones behind them.
    glDepthMask(GL_FALSE);
    for (const Drawn& d : frame.translucent) solids_.Draw(d.shape, d.model, d.color);

    // Labels in the world, facing the camera, over everything else.
    glDisable(GL_DEPTH_TEST);
    // The quad batch brings its own shader program, so no Solids draw may follow without a new
    // Begin. Blending stays on from the pass above, which the text edges need.
    quads_.Begin(viewProj);
    const Vector3 right = cam->transform()->right(), up = cam->transform()->up();
    // Half the visible height at depth 1, used to turn metres into pixels for a perspective
    // camera.
    const float halfH = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    auto label = [&](Vector3 at, const std::string& text, Color color) {
        if (text.empty() || color.a <= 0.01f) return;
        // Depth along the view direction rather than plain distance. Labels behind the near plane
        // or more than 120 away are skipped, which also keeps the division by z below sound.
        const float z = Vector3::Dot(at - eye, cam->transform()->forward());
        if (z <= cam->nearClipPlane || z > 120) return;
        // The label's height in window pixels. With a 60 degree view, depth 10 and a viewport 1000
        // high, 0.9 / 11.55 * 1000 is about 78, which the rounding below turns into 76.
        const float pixels = cam->orthographic ? kLabelHeight / (2 * cam->orthographicSize) * viewportHeight
                                               : kLabelHeight / (2 * halfH * z) * viewportHeight;
        // Sizes in steps of two pixels, so an approaching label re-renders now and then, not every frame.
        const int size = std::clamp(static_cast<int>(pixels / 2) * 2, 8, 96);
        const TextCache::Texture tex = texts_.Get(text, size);
        if (!tex.id) return;
        // The texture is taller than the font size because of line spacing and outline. Scaling by
        // their ratio keeps the letters the same size in the world whichever pixel size was
        // picked.
        const float h = kLabelHeight * static_cast<float>(tex.height) / static_cast<float>(size);
        const float w = h * static_cast<float>(tex.width) / static_cast<float>(tex.height);
        // Built along the camera's right and up directions, so the label faces the viewer, in the
        // corner order Quad expects.
        const Vector3 q[4] = {at - right * (w / 2) - up * (h / 2), at - right * (w / 2) + up * (h / 2),
                              at + right * (w / 2) + up * (h / 2), at + right * (w / 2) - up * (h / 2)};
        quads_.Quad(q, color, tex.id);
    };
    for (Text3D* t : FindObjectsOfType<Text3D>()) {
        Vector3 at = t->transform()->position();
        // A label placed at its holder's origin shows in the middle of the holder's box.
        if (Transform* parent = t->transform()->parent(); parent && t->transform()->localPosition().sqrMagnitude() < 1e-6f)
            if (auto* box = parent->gameObject()->GetComponent<BoxCollider>()) at = parent->TransformPoint(box->center);
        label(at, t->text, t->color);
    }
    // Badges float above the body they belong to.
    for (Text* t : FindObjectsOfType<Text>())
        if (t->enabled() && InWorld(t))
            label(Lifted(t->transform()->position(), frame.LabelFloor(t->gameObject())), t->text, Color(t->color.r, t->color.g, t->color.b, t->color.a * GroupAlpha(t->gameObject())));
    // The waiting labels must go out while depth testing is off and the world transform is still
    // set.
    quads_.Flush();
    // glClear obeys the depth mask. Left off, it would keep this frame's depth values when the
    // next frame clears.
    glDepthMask(GL_TRUE);
}

namespace {

// Screen point of an image's local unit square (u across, v up).
Vector3 At(const std::array<Vector3, 4>& c, float u, float v) {
    // Corner 0 is the lower left, 1 the upper left and 3 the lower right, so this also holds for a
    // rotated image. (0.5, 0.5) is the centre.
    return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v;
}

void FilledImage(QuadBatch& quads, const Image& image, const std::array<Vector3, 4>& c, Color color) {
    const float f = image.fillAmount();
    // The unfilled part shows faintly, so an empty bar or ring still reads as one.
    const Color faint(color.r * 0.3f, color.g * 0.3f, color.b * 0.35f, color.a * 0.45f);
    const bool straight = image.fillMethod == Image::FillMethod::Horizontal || image.fillMethod == Image::FillMethod::Vertical;
    // For bars the whole rectangle is laid down faintly and the filled part drawn over it. Radial
    // shapes get their faint part from `fan` instead, so they must go on even when the amount is
    // 0.
    if (straight) quads.Quad(c.data(), faint);
    if (f <= 0 && straight) return;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal: {
            // Fills from the left: an amount of 0.25 covers the left quarter.
            const Vector3 q[4] = {At(c, 0, 0), At(c, 0, 1), At(c, f, 1), At(c, f, 0)};
            quads.Quad(q, color);
            return;
        }
        case Image::FillMethod::Vertical: {
            // Fills from the bottom upwards.
            const Vector3 q[4] = {At(c, 0, 0), At(c, 0, f), At(c, 1, f), At(c, 1, 0)};
            quads.Quad(q, color);
            return;
        }
        default: break;
    }
    // Radial fills are round, as their pictures are: a disc filled clockwise from the top about
    // its centre (360), a half disc about the bottom edge's middle from the left (180), a quarter
    // disc about the bottom-left corner from the top (90).
    float cu = 0.5f, cv = 0.5f, start = 90, sweep = 360, ru = 0.5f, rv = 0.5f;
    // Centre, start angle, sweep and radii are fractions of the image's box, so an image that is
    // not square gets an elliptic shape.
    if (image.fillMethod == Image::FillMethod::Radial180) cv = 0, start = 180, sweep = 180, rv = 1;
    if (image.fillMethod == Image::FillMethod::Radial90) cu = 0, cv = 0, start = 90, sweep = 90, ru = 1, rv = 1;
    auto fan = [&](float amount, Color shade) {
        // 64 triangles for a full circle: a half-filled ring uses 32 and a full quarter disc 16.
        // At least two are kept for small amounts.
        const int steps = std::max(2, static_cast<int>(64 * amount * sweep / 360));
        const Vector3 centre = At(c, cu, cv);
        auto rim = [&](float degrees) {
            const float a = degrees * Mathf::Deg2Rad;
            return At(c, cu + std::cos(a) * ru, cv + std::sin(a) * rv);
        };
        for (int i = 0; i < steps; ++i) {
            // Angles fall as i grows, which runs clockwise. A full-circle image filled to 0.25
            // goes from 90 degrees at the top to 0 at the right.
            const Vector3 tri[3] = {centre, rim(start - sweep * amount * i / steps),
                                    rim(start - sweep * amount * (i + 1) / steps)};
            quads.Triangle(tri, shade);
        }
    };
    fan(1, faint);
    if (f > 0) fan(f, color);
}

}  // namespace

void ScenePainter::DrawCanvases(int viewportHeight) {
    std::vector<Canvas*> canvases;
    // Nested canvases are left out because the walk reaches them through their root; world-space
    // ones belong to DrawWorld.
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace) canvases.push_back(c);
    // Lower orders are painted first and so lie beneath. The stable sort keeps canvases of equal
    // order as they were found, so they do not swap places between frames.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quads_.Begin(ScreenProjection(static_cast<float>(Screen::width), static_cast<float>(Screen::height)));
    // Window pixels per screen unit: a screen 1920 high shown in a viewport 960 high gives 0.5.
    const float toWindow = static_cast<float>(viewportHeight) / static_cast<float>(Screen::height);

    // A std::function so that the lambda can call itself. Alpha is passed by value, so a group's
    // fading reaches its own subtree but not its siblings.
    std::function<void(GameObject*, float)> walk = [&](GameObject* go, float alpha) {
        if (!go->activeInHierarchy()) return;
        for (auto* g : go->GetComponents<CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha();
        // A nearly invisible group ends the walk here, since its children could only be fainter
        // still.
        if (alpha <= 0.004f) return;
        for (Graphic* g : go->GetComponents<Graphic>()) {
            RectTransform* rt = g->rectTransform();
            if (!g->enabled() || !rt) continue;
            const auto c = rt->GetWorldCorners();
            Color color = g->color;
            color.a *= alpha;
            if (auto* image = dynamic_cast<Image*>(g)) {
                const Color art = SpriteColor(image->sprite);
                color = Color(color.r * art.r, color.g * art.g, color.b * art.b, color.a);
                if (color.a <= 0.004f) continue;
                if (image->type == Image::Type::Filled) {
                    FilledImage(quads_, *image, c, color);
                } else {
                    quads_.Quad(c.data(), color);
                    // A picture gets a darker rim, so a white button reads on a white panel.
                    if (!image->sprite.empty()) {
                        const Color rim = Color(color.r * 0.55f, color.g * 0.55f, color.b * 0.6f, color.a);
                        // Three window pixels expressed in screen units, 6 at a factor of 0.5. The
                        // lower bound stops the rim from growing huge in a tiny window.
                        const float e = 3.0f / std::max(toWindow, 0.05f);
                        // Measured along the image's own edges, so the rim follows a rotated
                        // image.
                        const Vector3 across = (c[3] - c[0]).normalized() * e, upward = (c[1] - c[0]).normalized() * e;
                        // All four strips lie inside the image, so the rim does not make it
                        // larger.
                        const Vector3 sides[4][4] = {{c[0], c[1], c[1] + across, c[0] + across},
                                                     {c[3] - across, c[2] - across, c[2], c[3]},
                                                     {c[0], c[0] + upward, c[3] + upward, c[3]},
                                                     {c[1] - upward, c[1], c[2], c[2] - upward}};
                        for (const auto& side : sides) quads_.Quad(side, rim);
                    }
                }
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->text.empty() || color.a <= 0.004f) continue;
                const float boxW = (c[3] - c[0]).magnitude(), boxH = (c[1] - c[0]).magnitude();
                // The label's own size, or most of its box's height when that is larger.
                float units = std::max(static_cast<float>(text->fontSize), boxH * 0.7f);
                // A font size of 30 in a box 100 high becomes 70 units, which is 35 pixels at a
                // factor of 0.5. Nine pixels is the smallest size used.
                int size = std::max(9, static_cast<int>(units * toWindow));
                TextCache::Texture tex = texts_.Get(text->text, size);
                // Too wide for its box (with some room to spare): smaller, but never unreadable.
                const float room = std::max(boxW * 1.4f * toWindow, 1.0f);
                if (tex.id && tex.width > room && size > 9) {
                    // Text width grows roughly with its size, so one proportional step is enough:
                    // size 40 drawn 400 wide with room for 280 becomes 28.
                    size = std::max(9, static_cast<int>(size * room / tex.width));
                    tex = texts_.Get(text->text, size);
                }
                if (!tex.id) continue;
                const Vector3 centre = (c[0] + c[2]) * 0.5f;
                // Back from window pixels to screen units, so one texel covers one window pixel.
                const float w = tex.width / toWindow, h = tex.height / toWindow;
                // Whole window pixels, so the glyphs stay sharp.
                const float x0 = std::round((centre.x - w / 2) * toWindow) / toWindow;
                const float y0 = std::round((centre.y - h / 2) * toWindow) / toWindow;
                const Vector3 q[4] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
                quads_.Quad(q, color, tex.id);
            }
        }
        // Children come after their parent's graphics and are painted over them.
        for (Transform* child : go->transform()->children()) walk(child->gameObject(), alpha);
    };
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled()) walk(c->gameObject(), 1.0f);
    // Sends out the last batch before Draw calls EndFrame, which may delete text textures.
    quads_.Flush();
}

void ScenePainter::Draw(int viewportHeight) {
    ++frame_;
    const RenderSettings& rs = RenderSettings::Current();
    // With fog on, the background takes the fog's colour, so distant shapes fade into it without
    // an outline.
    const Color sky = rs.fog ? rs.fogColor : Color(0.55f, 0.75f, 0.95f);
    // Without a camera there is no world to show, and a dark backdrop lies behind the canvases.
    glClearColor(Camera::main() ? sky.r : 0.12f, Camera::main() ? sky.g : 0.13f, Camera::main() ? sky.b : 0.17f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(viewportHeight);
    DrawCanvases(viewportHeight);
    // Comes after both passes have flushed, so a texture deleted here is not waiting in the batch.
    texts_.EndFrame();
    // Roads of splines gone for a second are let go.
    for (auto it = roads_.begin(); it != roads_.end();) {
        // RoadFor renews `seen` for each road it is asked for. The meshes are released before the
        // entry goes, because erasing it would not free their GL objects.
        if (frame_ - it->second.seen > 60) {
            it->second.surface.Release();
            it->second.edges.Release();
            it = roads_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace window_view
