#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace Engine {

class GameObject;

// The objects of one loaded scene and the list of their awake components, in
// the order they woke, which is the order they are called in. Main thread only.
class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Destroys every object that is left (OnDisable, OnDestroy).
    ~Scene();

    const std::string& name() const { return sceneName; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // The first object with this name, searching roots and then their children.
    GameObject* Find(std::string_view name) const;
    size_t ComponentCount() const;

    template <class T>
    T* FindObjectOfType() const {
        for (Component* component : components) {
            if (auto* match = dynamic_cast<T*>(component); match && IsFindable(*component)) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> result;
        for (Component* component : components) {
            if (auto* match = dynamic_cast<T*>(component); match && IsFindable(*component)) {
                result.push_back(match);
            }
        }
        return result;
    }

    // The phases of a frame, called by the frame loop.
    void StartPending();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    // Destroys what Destroy scheduled for scaled time `now` or earlier.
    void ProcessDestroyQueue(double now);
    void DestroyAll();

private:
    friend class GameObject;
    friend void Destroy(GameObject&, float);
    friend void Destroy(Component&, float);
    friend void DestroyImmediate(GameObject&);

    struct PendingDestroy {
        std::weak_ptr<GameObject> object;
        Component* component;  // null: the whole object
        double due;
    };

    static bool IsFindable(const Component& component);
    template <class Call>
    void ForEachRunning(FrameCall frameCall, const char* what, Call call);
    template <class Call>
    void ForEachAwake(const char* what, Call call);

    void AddRoot(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> RemoveRoot(GameObject& object);
    void Wake(Component& component);
    void SendEnable(Component& component);
    void SendDisable(Component& component);
    // Sends the goodbye messages and unregisters the component, leaving it in
    // its object's list; the callers decide when that list lets go.
    void RetireComponent(Component& component);
    void DestroyComponentNow(Component& component);
    void DestroyObjectNow(GameObject& object);
    void ScheduleDestroy(GameObject& object, Component* component, double due);
    void Compact();

    std::string sceneName;
    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<Component*> components;
    // The awake components that have each frame call, in the order they woke.
    std::array<std::vector<Component*>, FrameCallCount> frameCallers;
    std::vector<Component*> waitingToStart;
    std::vector<PendingDestroy> destroyQueue;
    // Empty slots left in the lists by destroyed components. The lists are
    // closed up only once the gaps are a good part of them: closing them
    // after every destroyed object made taking many objects away at once
    // (a chunk's lights) cost the square of their number.
    size_t gaps = 0;
    int iterating = 0;
};

}  // namespace Engine
