/*
 * Keeps the tree of game objects and decides when their components are woken, enabled and
 * disabled. A parent's child list or the scene's root list holds the shared pointer to an object,
 * while the links back to parent and scene are plain pointers; a null scene marks a template.
 * Creating, copying and reparenting all end in PlaceUnder, which sets the links, hands over
 * ownership and only then refreshes the active state, so woken components find the object in
 * place. Destruction is queued with the scene, or done at once for templates.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace Engine {

GameObject::GameObject(std::string name) : objectName(std::move(name)), transformPart(*this) {}

GameObject::~GameObject() {
    // Children go first so none of them looks up a parent that is half gone.
    childObjects.clear();
    // Released here, while the object's other members still exist.
    components.clear();
}

// The object is in a shared_ptr from the start, which weak_from_this in DetachFromOwner relies on.
std::shared_ptr<GameObject> GameObject::Make(std::string name) {
    return std::shared_ptr<GameObject>(new GameObject(std::move(name)));
}

// The new object belongs to its parent or the scene, so the caller gets a plain reference. Under a
// template parent the scene is null, and the child becomes part of that template without being
// woken.
GameObject& GameObject::Create(std::string name, Transform* parent) {
    std::shared_ptr<GameObject> object = Make(std::move(name));
    GameObject& result = *object;
    GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    Scene* scene = parentObject ? parentObject->owningScene : &SceneManager::ActiveScene();
    result.PlaceUnder(parentObject, scene, std::move(object));
    return result;
}

// No scene or parent holds the result, so the returned pointer is what keeps the template alive.
std::shared_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return Make(std::move(name));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& attached = *component;
    attached.owner = this;
    // Stored before waking, so that code run by Wake already finds the component on its object.
    components.push_back(std::move(component));
    if (IsLive() && !IsDestroyed()) {
        owningScene->Wake(attached);
    }
}

// Adds a component without waking it, for copies still being built; the refresh in PlaceUnder
// wakes it later.
void GameObject::AttachDetached(std::unique_ptr<Component> component) {
    component->owner = this;
    components.push_back(std::move(component));
}

void GameObject::SetActive(bool active) {
    if (activeSelfFlag == active) {
        return;
    }
    activeSelfFlag = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    // An object is active only if its own flag and all its ancestors' flags are set. The parent's
    // stored result stands in for the whole chain, so parents must be refreshed before their
    // children.
    const bool nowActive = activeSelfFlag && (!parentObject || parentObject->activeInHierarchyFlag);
    const bool changed = nowActive != activeInHierarchyFlag;
    activeInHierarchyFlag = nowActive;
    // An object that was active already is walked again too, to catch components not yet woken or
    // enabled. One that stays inactive needs no messages.
    if (owningScene && !destroyed && (changed || nowActive)) {
        // Index loop: an Awake or OnEnable may add components.
        for (size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (component.destroyed) {
                continue;
            }
            if (nowActive) {
                if (!component.awoken) {
                    owningScene->Wake(component);
                } else if (component.enabledFlag && !component.enableSent) {
                    owningScene->SendEnable(component);
                }
            } else {
                owningScene->SendDisable(component);
            }
        }
    }
    // The handlers above may reparent or destroy children. The copy keeps the iteration valid and
    // each child alive until its turn is over.
    const std::vector<std::shared_ptr<GameObject>> snapshot = childObjects;
    for (const auto& child : snapshot) {
        child->RefreshActiveInHierarchy();
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    owningScene = scene;
    for (const auto& child : childObjects) {
        child->SetSceneRecursive(scene);
    }
}

// Takes the object out of whatever holds it and returns the owning pointer. The caller must keep
// that pointer, as it may be the last one. The parent is tested first because a child inside a
// scene has owningScene set too.
std::shared_ptr<GameObject> GameObject::DetachFromOwner() {
    std::shared_ptr<GameObject> self;
    if (parentObject) {
        auto& siblings = parentObject->childObjects;
        auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [this](const auto& child) { return child.get() == this; });
        if (found != siblings.end()) {
            // Moved out before the erase, which would otherwise drop what may be the last
            // reference.
            self = std::move(*found);
            siblings.erase(found);
        }
        parentObject = nullptr;
        transformPart.Moved();
    } else if (owningScene) {
        self = owningScene->RemoveRoot(*this);
    } else {
        self = weak_from_this().lock();
    }
    return self;
}

void GameObject::PlaceUnder(GameObject* newParent, Scene* scene, std::shared_ptr<GameObject> self) {
    parentObject = newParent;
    transformPart.Moved();
    // The whole subtree learns its scene before the refresh, which skips objects without one.
    SetSceneRecursive(scene);
    if (newParent) {
        newParent->childObjects.push_back(std::move(self));
    } else if (scene) {
        scene->AddRoot(std::move(self));
    }
    RefreshActiveInHierarchy();
}

void GameObject::ChangeParent(GameObject* newParent) {
    // Walks up from the new parent. Meeting this object, even as the new parent itself, means the
    // move would close a loop, and the recursive walks over children would never end.
    for (GameObject* ancestor = newParent; ancestor; ancestor = ancestor->parentObject) {
        if (ancestor == this) {
            Log::Error(fmt::format("Cannot make {} a child of its own child {}", objectName,
                                   newParent->objectName));
            return;
        }
    }
    // Without a new parent, a live object stays in its scene and a template enters the active one.
    // A template may thus become live, but a live object cannot go under a template, whose null
    // scene differs from its own. Both checks come before detaching, so a refused move changes
    // nothing.
    Scene* targetScene = newParent ? newParent->owningScene
                                   : (owningScene ? owningScene : &SceneManager::ActiveScene());
    if (owningScene && targetScene != owningScene) {
        Log::Error(fmt::format("Cannot move {} out of its scene", objectName));
        return;
    }
    std::shared_ptr<GameObject> self = DetachFromOwner();
    if (!self) {
        // A template root held by nobody else cannot be moved.
        Log::Error(fmt::format("Cannot move {}: nothing owns it", objectName));
        return;
    }
    PlaceUnder(newParent, targetScene, std::move(self));
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    std::shared_ptr<GameObject> copy = GameObject::Make(original.name() + "(Clone)");
    GameObject& result = *copy;
    // Build the whole copy outside any scene first, so that every Awake sees
    // the complete hierarchy with all its components.
    std::vector<std::pair<const GameObject*, GameObject*>> pending{{&original, copy.get()}};
    // Each entry pairs a source object with its copy. The raw pointers stay valid because every
    // copy is already held by its parent copy, or by the local pointer for the root. Siblings keep
    // their order, since they are appended before their own contents are copied.
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        to->activeSelfFlag = from->activeSelfFlag;
        to->transformPart.SetLocalPosition(from->transformPart.localPosition());
        to->transformPart.SetLocalRotation(from->transformPart.localRotation());
        to->transformPart.SetLocalScale(from->transformPart.localScale());
        for (const auto& component : from->components) {
            if (component->IsDestroyed()) {
                continue;
            }
            std::unique_ptr<Component> cloned = component->Clone();
            if (!cloned) {
                Log::Warning(fmt::format("Instantiate: {} on {} cannot be copied and is left out",
                                         component->TypeName(), from->name()));
                continue;
            }
            to->AttachDetached(std::move(cloned));
        }
        for (const auto& child : from->childObjects) {
            std::shared_ptr<GameObject> childCopy = GameObject::Make(child->name());
            // Linked by hand instead of through PlaceUnder, which would refresh a half-built tree.
            childCopy->parentObject = to;
            to->childObjects.push_back(childCopy);
            pending.emplace_back(child.get(), childCopy.get());
        }
    }
    GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    // The scene comes from the new parent, not from the original, so a copy of a template becomes
    // live here unless its parent is a template too.
    Scene* scene = parentObject ? parentObject->owningScene : &SceneManager::ActiveScene();
    // Mark everything inactive so PlaceUnder's refresh wakes the whole tree.
    std::vector<GameObject*> stack{copy.get()};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        // An object that ends up inactive then counts as unchanged, and the refresh sends it no
        // disable message.
        object->activeInHierarchyFlag = false;
        for (const auto& child : object->childObjects) {
            stack.push_back(child.get());
        }
    }
    result.PlaceUnder(parentObject, scene, std::move(copy));
    return result;
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    GameObject& copy = Instantiate(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    return copy;
}

void Destroy(GameObject& object, float delaySeconds) {
    if (object.IsDestroyed()) {
        return;
    }
    Scene* scene = object.scene();
    if (!scene) {
        // Templates are not updated, so there is no frame end to wait for.
        DestroyImmediate(object);
        return;
    }
    const double now = Runtime::Current().time.time;
    if (delaySeconds <= 0.0f) {
        object.destroyPending = true;
    }
    // Due times use scaled game time: a delay of 2 at time 10 falls due at 12, and a timeScale of
    // 0 holds it back. Negative delays count as 0.
    scene->ScheduleDestroy(object, nullptr, now + std::max(0.0, double{delaySeconds}));
}

void Destroy(Component& component, float delaySeconds) {
    if (component.IsDestroyed()) {
        return;
    }
    GameObject& object = component.gameObject();
    Scene* scene = object.scene();
    if (!scene) {
        auto& list = object.components;
        // Erasing frees the component at once, so the caller's reference is dead afterwards.
        std::erase_if(list, [&](const auto& entry) { return entry.get() == &component; });
        return;
    }
    const double now = Runtime::Current().time.time;
    scene->ScheduleDestroy(object, &component, now + std::max(0.0, double{delaySeconds}));
}

void DestroyImmediate(GameObject& object) {
    // Tests the destroyed flag alone, so an object that is merely marked destroyPending can still
    // be destroyed here.
    if (object.destroyed) {
        return;
    }
    if (Scene* scene = object.scene()) {
        scene->DestroyObjectNow(object);
        return;
    }
    object.destroyed = true;
    // Holds the object until the function ends, so it is not freed while it is still being
    // detached.
    std::shared_ptr<GameObject> keepAlive = object.DetachFromOwner();
}

}  // namespace Engine
