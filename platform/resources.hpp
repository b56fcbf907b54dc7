// Templates (the engine's prefabs) and the resource store that finds them by path.
//
// A template is a registered builder that makes a fresh object tree with its configured fields
// and returns the root. Instantiating runs the builder inside a build batch, places the root,
// and only then runs the creation steps of the whole tree, so a component's `Awake` sees its
// children and its configured fields. Fields that refer to a template hold a `TemplateRef`.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

namespace platform {

struct Template {
    std::string path;
    std::function<GameObject*()> build;
};
using TemplateRef = const Template*;

class Templates {
public:
    // Registers (or replaces) the builder at `path`.
    static TemplateRef Register(std::string path, std::function<GameObject*()> build);
    static TemplateRef Find(std::string_view path);
    // Forgets every builder; the entries stay, so a path held in a field never dangles.
    static void Clear();
    static inline const StaticReset reset_{Lifetime::Host, &Templates::Clear};
};

namespace Resources {
// The template at `path`, or null with an error in the log.
TemplateRef Load(std::string_view path);
}  // namespace Resources

GameObject* Instantiate(TemplateRef t, Transform* parent = nullptr);
GameObject* Instantiate(TemplateRef t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Builds objects by hand with the same deferred creation steps as a template.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace platform
