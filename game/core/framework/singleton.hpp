// Scene-wide services reach each other through one static instance slot per service type.
//
// Two families of bases give the slot. `Singleton<T>` (global) finds the scene's copy or makes
// one named "(Singleton) " plus T's full type name, and a second copy removes its own object at
// creation. `Vostrel::BasicGameSet::Singleton<T>` is the framework's slot, shared by its three
// variants: `SingletonLocal<T>` (first copy wins, later copies stay alive, creation by short
// name), `SingletonPersistent<T>` (first copy survives scene loads, later copies remove their
// objects) and `SingletonInternal<T>` (newest copy takes over, no lookup).
//
// Slots are handles, so a copy destroyed with its scene reads as empty and the next scene's copy
// takes the slot; a new host empties every slot. The creation step is `Awake`; a service that
// adds its own calls the base first.
#pragma once

#include <string>

#include "game/core/framework/type_name.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"
#include "platform/statics.hpp"

template <class T>
class Singleton : public platform::Component {
public:
    static T* Instance() {
        static_cast<void>(&_instanceReset);  // a template's static joins only when it is used
        if (T* t = _instance.alive()) return t;
        _instance = platform::FindObjectOfType<T>();
        if (T* t = _instance.alive()) return t;
        auto* go = platform::GameObject::Create("");
        T* made = go->AddComponent<T>();
        _instance = made;
        go->set_name("(Singleton) " + Vostrel::BasicGameSet::FullTypeName<T>());
        return made;
    }

    void Awake() override {
        static_cast<void>(&_instanceReset);
        T* self = static_cast<T*>(this);
        T* held = _instance.alive();
        if (held && held != self) {
            platform::Destroy(gameObject());
            return;
        }
        _instance = self;
    }

protected:
    static inline platform::Ref<T> _instance;
    static inline const platform::StaticReset _instanceReset{platform::Lifetime::Host, [] { _instance = nullptr; }};
};

namespace Vostrel::BasicGameSet {

template <class T>
class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual T* GetInstance() = 0;
    virtual void Create() = 0;
};

template <class T>
class Singleton : public platform::Component {
public:
    // Editor-time settings check: names the object after the service. Not run in play.
    virtual void OnValidate() { gameObject()->set_name(ShortTypeName<T>()); }

protected:
    static inline platform::Ref<T> instance;
    static inline const platform::StaticReset instanceReset{platform::Lifetime::Host, [] { instance = nullptr; }};

    // A template's static joins only when it is used; every variant's `Awake` calls this.
    static void JoinReset() { static_cast<void>(&instanceReset); }

    // Slot lookup shared by the local and persistent variants.
    static T* FindOrCreate() {
        JoinReset();
        if (T* t = instance.alive()) return t;
        instance = platform::FindObjectOfType<T>();
        if (T* t = instance.alive()) return t;
        platform::GameObject* go = platform::GameObject::Create(ShortTypeName<T>());
        T* made = go->AddComponent<T>();
        instance = made;
        return made;
    }
};

template <class T>
class SingletonLocal : public Singleton<T> {
public:
    static T* Instance() { return Singleton<T>::FindOrCreate(); }

    void Awake() override {
        Singleton<T>::JoinReset();
        if (!Singleton<T>::instance.alive()) Singleton<T>::instance = static_cast<T*>(this);
    }
};

template <class T>
class SingletonPersistent : public SingletonLocal<T> {
public:
    void Awake() override {
        Singleton<T>::JoinReset();
        T* self = static_cast<T*>(this);
        T* held = Singleton<T>::instance.alive();
        if (held && held != self) {
            platform::Destroy(this->gameObject());
            return;
        }
        Singleton<T>::instance = self;
        platform::DontDestroyOnLoad(this->gameObject());
    }
};

template <class T>
class SingletonInternal : public Singleton<T> {
public:
    void Awake() override {
        Singleton<T>::JoinReset();
        Singleton<T>::instance = static_cast<T*>(this);
    }
};

}  // namespace Vostrel::BasicGameSet
