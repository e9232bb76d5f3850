#pragma once
// Base for scene components of which at most one may exist. T is the derived component type
// itself. The first T component created registers itself; any later one removes its whole
// object at the end of the frame. Asking for the instance when there is none creates an
// object named like T (plain type name), which is kept across scene loads.
//
//   class MusicPlayer final : public tavi::Singleton<MusicPlayer> { ... };
//
// A derived type that overrides Awake or OnDestroy calls the base step from its override.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/Constants.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"

namespace tavi {

// The name of a type without its namespaces: "rooftops::MusicPlayer" gives "MusicPlayer".
inline std::string PlainTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The last "::" outside template arguments starts the plain name.
    std::size_t cut = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        if (name[i] == '>')
            --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

template <class T>
class Singleton : public engine::Component {
public:
    // The registered instance; one is created first when there is none. Nullptr only when
    // no engine is running.
    static T* Instance() {
        if (!InstanceExist()) {
            if (!engine::Engine::Exists()) {
                engine::LogError(std::string(Constants::CoreNameLog) +
                                 "Singleton: no engine to create " + PlainTypeName(typeid(T)) +
                                 " in");
                return nullptr;
            }
            engine::Scene& scene = engine::Engine::Get().scene();
            engine::GameObject* object = scene.CreateObject(PlainTypeName(typeid(T)));
            instance_ = object->template AddComponent<T>();
            scene.KeepAcrossLoads(*object);
        }
        return instance_.Get();
    }
    // Registers `value` as the instance, without any check.
    static void SetInstance(T* value) { instance_ = value; }
    // True when an instance is registered and not destroyed. Never creates one.
    static bool InstanceExist() { return static_cast<bool>(instance_); }

protected:
    Singleton() = default;

    // Registers this component, or removes its object when another instance is registered.
    void Awake() override {
        if (InstanceExist()) {
            GetScene().Destroy(gameObject());
            return;
        }
        T* self = dynamic_cast<T*>(this);
        if (self == nullptr) {
            engine::LogError(std::string(Constants::CoreNameLog) +
                             "Singleton: " + PlainTypeName(typeid(*this)) + " is not a " +
                             PlainTypeName(typeid(T)) + "; not registered");
            return;
        }
        instance_ = self;
    }
    // Unregisters this component if it is the registered one.
    void OnDestroy() override {
        if (instance_.Get() == this)
            instance_.Reset();
    }

private:
    inline static engine::Handle<T> instance_;
};

}  // namespace tavi
