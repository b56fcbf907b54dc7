/*
 * Registers one template per creature level, each a root named after its path with an animated,
 * scaled "Body" child.
 */
#include "content/templates/creatures.hpp"

#include "platform/animator.hpp"
#include "platform/resources.hpp"

namespace content {

std::string CreatureTemplatePath(int level) {
    // Levels count from 0 but names from 1: level 0 gives "Spider01" and level 9 gives "Spider10",
    // unpadded.
    const int n = level + 1;
    return std::string("Creatures/Spider") + (n < 10 ? "0" : "") + std::to_string(n);
}

void RegisterCreatureTemplates() {
    using namespace platform;
    // Static so that one controller serves all the models and the factories below can use it
    // without capturing it.
    static const auto controller = AnimatorController::TriggerPerState("Creature", {"Idle", "Walk"});
    for (int level = 0; level < kCreatureModelCount; ++level) {
        const std::string path = CreatureTemplatePath(level);
        // Each model grows a little with its level so a swap is visible at a glance.
        const float size = 1.0f + 0.08f * static_cast<float>(level);
        Templates::Register(path, [path, size]() {
            // Drops the folder part, so "Creatures/Spider01" names its root "Spider01".
            GameObject* root = GameObject::Create(path.substr(path.find('/') + 1));
            GameObject* body = GameObject::Create("Body", root->transform());
            body->transform()->SetLocalScale({size, size, size});
            body->AddComponent<Animator>(controller);
            return root;
        });
    }
}

}  // namespace content
