/*
 * Registers a template for each collectable kind, keyed by a path made from the kind's name; its
 * factory makes a root of that name with one "Body" child.
 */
#include "content/templates/collectables.hpp"

#include "platform/resources.hpp"

namespace content {

std::string CollectableTemplatePath(Marrowind::CollectableType type) {
    return "Collectables/" + std::string(Marrowind::CollectableTypeName(type));
}

void RegisterCollectableTemplates() {
    using namespace platform;
    // The loop relies on Skull being the last enumerator and on values running from 0 without
    // gaps; a kind added after it would get no template.
    for (int i = 0; i <= static_cast<int>(Marrowind::CollectableType::Skull); ++i) {
        const auto type = static_cast<Marrowind::CollectableType>(i);
        const std::string name(Marrowind::CollectableTypeName(type));
        Templates::Register(CollectableTemplatePath(type), [name] {
            GameObject* root = GameObject::Create(name);
            GameObject::Create("Body", root->transform());
            return root;
        });
    }
}

}  // namespace content
