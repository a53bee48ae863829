#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/RoutineHandle.h"

namespace Engine {

class Component;
class GameObject;
class Routine;
class Scene;
class Transform;

// The per-frame and per-step calls a component class has, so the scene visits
// only the components that do something in a pass: thousands of chunk and
// renderer components have none of them.
enum class FrameCall : uint8_t { FixedUpdate = 0, Update = 1, LateUpdate = 2 };
inline constexpr int FrameCallCount = 3;
using FrameCallSet = uint8_t;
inline constexpr FrameCallSet EveryFrameCall = 0b111;

constexpr FrameCallSet FrameCallBit(FrameCall call) {
    return static_cast<FrameCallSet>(1u << static_cast<unsigned>(call));
}

namespace FrameCallDetail {
// A class keeps Component's own do-nothing call when naming it gives exactly
// Component's member. Anything else (an override, an overload, a hidden one)
// counts as having the call, so a doubtful case is still called.
template <class T>
constexpr bool KeepsFixedUpdate = requires {
    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
constexpr bool KeepsUpdate = requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
constexpr bool KeepsLateUpdate = requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
}  // namespace FrameCallDetail

template <class T>
constexpr FrameCallSet FrameCallsOf() {
    FrameCallSet calls = 0;
    if (!FrameCallDetail::KeepsFixedUpdate<T>) {
        calls |= FrameCallBit(FrameCall::FixedUpdate);
    }
    if (!FrameCallDetail::KeepsUpdate<T>) {
        calls |= FrameCallBit(FrameCall::Update);
    }
    if (!FrameCallDetail::KeepsLateUpdate<T>) {
        calls |= FrameCallBit(FrameCall::LateUpdate);
    }
    return calls;
}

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
    // Copies keep the enabled flag (and, being of the same class, the frame
    // calls) only; a copy belongs to no object yet.
    Component(const Component& other)
        : enabledFlag(other.enabledFlag), frameCalls(other.frameCalls) {}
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
    // Which of FixedUpdate, Update and LateUpdate the scene calls.
    FrameCallSet FrameCalls() const { return frameCalls; }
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
    // Every call until the class is known (GameObject::AddComponent), so a
    // component made some other way is never left out.
    FrameCallSet frameCalls = EveryFrameCall;
    size_t registryIndex = 0;  // slot in the scene's component list
    size_t waitingIndex = 0;   // slot in the scene's list of those waiting to start
    // Slots in the scene's per-call lists, for the calls in frameCalls.
    size_t frameCallIndex[FrameCallCount] = {0, 0, 0};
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
