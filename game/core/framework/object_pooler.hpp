// A fixed-size pool of inactive copies of a template, handed out and taken back without creating
// or destroying anything during play.
//
// `Initialize` makes every copy up front (under a holder named after the template plus "s" when
// no parent is given) and pushes their indices in ascending order, so the last copy goes out
// first and a freed copy is the next one out. The pool never grows: when every copy is out,
// `GetNew` answers null and the caller tries again later. A copy freed twice, or one that is not
// this pool's, is ignored rather than handed out twice. Make pools with `std::make_shared`: each
// copy keeps its pool alive through `IPooled::pool`, so a copy outliving its owner never frees
// into a dead pool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object.hpp"
#include "platform/resources.hpp"
#include "platform/scene_object.hpp"

namespace Vostrel::Pooler {

template <class T>
class ObjectPooler;

// What a pooled component carries for its pool; the pool writes both when it fills itself.
template <class T>
class IPooled {
public:
    virtual ~IPooled() = default;
    int poolID = 0;
    std::shared_ptr<ObjectPooler<T>> pool;
};

template <class T>
class ObjectPooler : public std::enable_shared_from_this<ObjectPooler<T>> {
public:
    std::vector<platform::Ref<T>> instances;
    std::vector<int> m_FreeIdx;  // a stack: the back is handed out next

    void Initialize(int count, platform::TemplateRef prefab, platform::Transform* optionalParent = nullptr) {
        if (count < 0) count = 0;
        instances.assign(static_cast<std::size_t>(count), {});
        m_FreeIdx.clear();
        m_FreeIdx.reserve(static_cast<std::size_t>(count));
        isFree_.assign(static_cast<std::size_t>(count), false);

        platform::Transform* parent = optionalParent;
        std::vector<platform::GameObject*> copies;
        for (int i = 0; i < count; ++i) {
            platform::GameObject* copy = platform::Instantiate(prefab);
            copies.push_back(copy);
            if (!parent) {
                // The holder is named after the template's object, which the first copy shows.
                std::string base = copy ? copy->name() : (prefab ? prefab->path : std::string());
                parent = platform::GameObject::Create(base + "s")->transform();
            }
            if (!copy) continue;
            copy->transform()->SetParent(parent, true);
            copy->SetActive(false);
            T* item = copy->template GetComponent<T>();
            if (!item) continue;
            item->poolID = i;
            item->pool = this->shared_from_this();
            instances[static_cast<std::size_t>(i)] = item;
            m_FreeIdx.push_back(i);
            isFree_[static_cast<std::size_t>(i)] = true;
        }
        if (!parent) platform::GameObject::Create((prefab ? prefab->path : std::string()) + "s");
    }

    // The next free copy, activated; null when every copy is out.
    T* GetNew() {
        while (!m_FreeIdx.empty()) {
            int idx = m_FreeIdx.back();
            m_FreeIdx.pop_back();
            isFree_[static_cast<std::size_t>(idx)] = false;
            if (T* item = instances[static_cast<std::size_t>(idx)].alive()) {
                item->gameObject()->SetActive(true);
                return item;
            }
            // A copy destroyed from outside (its scene went) is never handed out again.
        }
        return nullptr;
    }

    void Free(T* item) {
        if (!item) return;
        int idx = item->poolID;
        if (idx < 0 || idx >= static_cast<int>(instances.size())) return;
        if (instances[static_cast<std::size_t>(idx)].get() != item || isFree_[static_cast<std::size_t>(idx)]) return;
        m_FreeIdx.push_back(idx);
        isFree_[static_cast<std::size_t>(idx)] = true;
        item->gameObject()->SetActive(false);
    }

private:
    std::vector<bool> isFree_;
};

}  // namespace Vostrel::Pooler
