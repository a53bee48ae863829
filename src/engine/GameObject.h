#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace Engine {

class Scene;

// A scene object: a name, a transform, components and child objects, which it
// owns. Objects live in a scene (the scene owns the roots) or are templates
// outside every scene, which are never started or updated and serve as the
// original for Instantiate.
//
// Scene objects are created, changed and destroyed on the main thread only.
// Keep a std::weak_ptr (weak_from_this) to hold on to an object that may be
// destroyed; plain references stay valid until the end of the frame in which
// Destroy was called.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // A new active object at the root of the active scene, or under `parent`
    // (in the parent's scene).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    static std::shared_ptr<GameObject> CreateTemplate(std::string name);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return objectName; }
    void SetName(std::string name) { objectName = std::move(name); }
    Transform& transform() { return transformPart; }
    const Transform& transform() const { return transformPart; }
    // The scene this object is in; none for templates.
    Scene* scene() const { return owningScene; }
    GameObject* parent() const { return parentObject; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return childObjects; }

    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    void SetActive(bool active);
    // True once Destroy was called (the object goes away at the end of the frame).
    bool IsDestroyed() const { return destroyPending || destroyed; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        static_cast<Component&>(result).frameCalls = FrameCallsOf<T>();
        Attach(std::move(component));
        return result;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match && !match->destroyed) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match && !match->destroyed) {
                result.push_back(match);
            }
        }
        return result;
    }

    // This object first, then its children depth first; inactive objects are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchyFlag) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : childObjects) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* object = this; object; object = object->parentObject) {
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return components; }

private:
    friend class Scene;
    friend class Transform;
    friend GameObject& Instantiate(const GameObject&, Transform*);
    friend void DestroyImmediate(GameObject&);
    friend void Destroy(GameObject&, float);
    friend void Destroy(Component&, float);

    explicit GameObject(std::string name);
    static std::shared_ptr<GameObject> Make(std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Adds a component to an object that is not in a scene yet (no Awake).
    void AttachDetached(std::unique_ptr<Component> component);
    void ChangeParent(GameObject* newParent);
    std::shared_ptr<GameObject> DetachFromOwner();
    void PlaceUnder(GameObject* newParent, Scene* scene, std::shared_ptr<GameObject> self);
    void SetSceneRecursive(Scene* scene);
    void RefreshActiveInHierarchy();
    bool IsLive() const { return owningScene != nullptr && activeInHierarchyFlag; }

    std::string objectName;
    Transform transformPart;
    Scene* owningScene = nullptr;
    GameObject* parentObject = nullptr;
    std::vector<std::shared_ptr<GameObject>> childObjects;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = true;
    bool destroyPending = false;
    bool destroyed = false;
};

// A copy of an object with its children and copyable components, at the root
// of the active scene or under `parent`. The copy's root is named
// "<name>(Clone)"; it is awake at once and starts next frame.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
// Copies the object that holds `component` and returns the copy's counterpart
// (none when that component cannot be copied).
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject& copy = Instantiate(component.gameObject(), parent);
    const auto& originals = component.gameObject().GetAllComponents();
    size_t sameTypeBefore = 0;
    for (const auto& original : originals) {
        if (original.get() == &component) {
            break;
        }
        if (dynamic_cast<const T*>(original.get())) {
            ++sameTypeBefore;
        }
    }
    const std::vector<T*> copies = copy.GetComponents<T>();
    return sameTypeBefore < copies.size() ? copies[sameTypeBefore] : nullptr;
}

// Destroys the object (with its children) or the component at the end of this
// frame, or at the end of the first frame at least delaySeconds of scaled time
// later. Calling it again does no harm.
void Destroy(GameObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component, float delaySeconds = 0.0f);
// Destroys at once. Never call it on the object whose component is running.
void DestroyImmediate(GameObject& object);

}  // namespace Engine
