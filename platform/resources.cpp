/*
 * Keeps a process-wide table of builders by path and runs them to make object trees. Registration
 * fills the table, lookup returns a pointer into it, and `Instantiate` calls the builder behind
 * that pointer inside a build scope. An entry whose builder was cleared counts as missing until
 * its path is registered again.
 */
#include "platform/resources.hpp"

#include <memory>
#include <stdexcept>

#include "platform/log.hpp"
#include "platform/world.hpp"

namespace platform {

namespace {
// Made on first use, so static initialisers in other files can register in whatever order they
// run.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& registry() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> r;
    return r;
}
World& world() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world: templates need a running host");
    return *w;
}
}  // namespace

TemplateRef Templates::Register(std::string path, std::function<GameObject*()> build) {
    auto& r = registry();
    auto it = r.find(path);
    if (it != r.end()) {
        it->second->build = std::move(build);  // keep the address: fields may hold it
        return it->second.get();
    }
    // The path is copied here because it is moved into the map key below.
    auto t = std::make_unique<Template>(Template{path, std::move(build)});
    TemplateRef ref = t.get();
    r.emplace(std::move(path), std::move(t));
    return ref;
}

TemplateRef Templates::Find(std::string_view path) {
    auto& r = registry();
    auto it = r.find(path);
    return it == r.end() ? nullptr : it->second.get();
}

void Templates::Clear() {
    for (auto& [path, t] : registry()) t->build = nullptr;
}

TemplateRef Resources::Load(std::string_view path) {
    TemplateRef t = Templates::Find(path);
    if (!t || !t->build) {
        Debug::LogError("Resources.Load: nothing at path '" + std::string(path) + "'.");
        return nullptr;
    }
    return t;
}

BuildScope::BuildScope() { world().BeginBuild(); }
BuildScope::~BuildScope() { world().EndBuild(); }

GameObject* Instantiate(TemplateRef t, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!t || !t->build) {
        Debug::LogError("Instantiate: the template is missing.");
        return nullptr;
    }
    // The destructor ends the batch on each way out, early returns included, so begin and end stay
    // paired.
    BuildScope scope;
    GameObject* root = nullptr;
    try {
        root = t->build();
    } catch (const std::exception& e) {
        Debug::LogError("Instantiate '" + t->path + "': " + e.what());
        return nullptr;
    }
    if (!root) {
        Debug::LogError("Instantiate '" + t->path + "': the builder made nothing.");
        return nullptr;
    }
    // Parent first: `SetPosition` turns a world position into a local one through the current
    // parent. With an unrotated, unscaled parent at x = 10, position x = 12 is stored as local x =
    // 2.
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
    return root;
}

GameObject* Instantiate(TemplateRef t, Transform* parent) {
    if (!t || !t->build) {
        Debug::LogError("Instantiate: the template is missing.");
        return nullptr;
    }
    BuildScope scope;
    GameObject* root = t->build();
    // The root keeps the local pose its builder gave it, now read relative to the parent.
    if (root && parent) root->transform()->SetParent(parent, false);
    return root;
}

}  // namespace platform
