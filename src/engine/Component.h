#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/RoutineHandle.h"

namespace Engine {

class GameObject;
class Routine;
class Scene;
class Transform;

// Behaviour attached to a scene object. The engine calls, for components of
// active objects:
//   Awake      once, when the component first is on an active object in a scene
//   OnEnable   after Awake and whenever it becomes enabled and active again
//   Start      once, before the first FixedUpdate or Update, while enabled
//   FixedUpdate every fixed physics step, Update every frame, LateUpdate
//              after every Update and the timed routines of the frame
//   OnDisable  when disabled, deactivated or destroyed
//   OnDestroy  once, when destroyed (only if Awake ran)
// OnApplicationPause, OnApplicationFocus and OnApplicationQuit reach every
// awake component, enabled or not, so a disabled one can still save its state.
class Component {
public:
    Component() = default;
    // Copies keep the enabled flag only; a copy belongs to no object yet.
    Component(const Component& other) : enabledFlag(other.enabledFlag) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // A fresh copy for Instantiate. Components that cannot be copied return
    // nothing and are left out of the copy (with a warning).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started; }
    bool IsDestroyed() const { return destroyed; }
    // The class name, for log lines.
    std::string TypeName() const;

    // Timed routines owned by this component; they stop when it is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle Invoke(std::function<void()> action, float delaySeconds);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    // Hooks for engine base classes such as SingletonComponent: run right
    // before Start and right after OnDestroy, whatever the subclass overrides.
    virtual void BeforeStart() {}
    virtual void AfterDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner = nullptr;
    bool enabledFlag = true;
    bool awoken = false;
    bool enableSent = false;
    bool started = false;
    bool destroyed = false;
    bool ownsRoutines = false;
    size_t registryIndex = 0;  // slot in the scene's component list
};

// Gives a component a Clone made by its copy constructor:
//   class Torch : public CloneableComponent<Torch> { ... };
template <class Derived, class Base = Component>
class CloneableComponent : public Base {
public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        if constexpr (std::is_copy_constructible_v<Derived>) {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        } else {
            return nullptr;
        }
    }
};

}  // namespace Engine
