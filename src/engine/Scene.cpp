/*
 * Runs the life of a scene's components and objects: waking, starting, frame calls and teardown.
 * Wake puts a component into lists and stores its slot numbers in it, StartPending makes it
 * eligible for the frame passes, and RetireComponent blanks its slots. Slots are blanked, not
 * erased, so that index loops stay correct while callbacks create and destroy things; iterating
 * counts the passes under way, and Compact closes gaps when there are none. Delayed destruction
 * waits in a queue until ProcessDestroyQueue finds it due.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {
namespace {

// A failing component must not end the frame for everyone else.
template <class Call>
void Guarded(Component& component, const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(fmt::format("{}.{} failed: {}", component.TypeName(), what, error.what()));
    } catch (...) {
        Log::Error(fmt::format("{}.{} failed", component.TypeName(), what));
    }
}

// OnDestroy may create or destroy more objects; this many rounds is plenty
// for any sane teardown and keeps a runaway one from hanging the game.
constexpr int MaxTeardownRounds = 64;

}  // namespace

Scene::Scene(std::string name) : sceneName(std::move(name)) {}

// Teardown is explicit because it sends OnDisable and OnDestroy and writes to the lists, which
// must still exist then.
Scene::~Scene() {
    DestroyAll();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> result;
    result.reserve(roots.size());
    for (const auto& root : roots) {
        if (!root->IsDestroyed()) {
            result.push_back(root.get());
        }
    }
    return result;
}

// Searches level by level over all roots, so a match nearer the top wins: a child of the last root
// is found before a grandchild of the first. Objects that are inactive are found too.
GameObject* Scene::Find(std::string_view name) const {
    std::vector<GameObject*> level;
    for (const auto& root : roots) {
        level.push_back(root.get());
    }
    while (!level.empty()) {
        std::vector<GameObject*> next;
        for (GameObject* object : level) {
            if (object->name() == name && !object->IsDestroyed()) {
                return object;
            }
            for (const auto& child : object->children()) {
                next.push_back(child.get());
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

// Blanked slots stay in the list until Compact, so its size would be too high: 10 slots with 2
// blank give 8.
size_t Scene::ComponentCount() const {
    return static_cast<size_t>(
        std::count_if(components.begin(), components.end(), [](Component* c) { return c; }));
}

// The component's own enabled flag is not asked, so a disabled component on an active object can
// be found.
bool Scene::IsFindable(const Component& component) {
    return !component.destroyed && component.owner->activeInHierarchy() &&
           !component.owner->IsDestroyed();
}

template <class Call>
void Scene::ForEachRunning(FrameCall frameCall, const char* what, Call call) {
    ++iterating;
    const std::vector<Component*>& callers = frameCallers[static_cast<size_t>(frameCall)];
    // Components woken during this pass have not started; they are left for
    // the next frame, so the count is taken once.
    const size_t count = callers.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index because a callback may wake components, and the growing vector may move
        // its storage. State is tested at each turn, so a component disabled by an earlier one is
        // skipped in this same pass.
        Component* component = callers[i];
        if (component && component->started && component->isActiveAndEnabled()) {
            Guarded(*component, what, [&] { call(*component); });
        }
    }
    --iterating;
    Compact();
}

// Unlike the frame passes, this also reaches components that are disabled or have not started.
// Those woken during the pass lie beyond the count and are left out.
template <class Call>
void Scene::ForEachAwake(const char* what, Call call) {
    ++iterating;
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        if (Component* component = components[i]; component && !component->destroyed) {
            Guarded(*component, what, [&] { call(*component); });
        }
    }
    --iterating;
    Compact();
}

// Sends Start once to each waiting component that is active and enabled. The others keep their
// place and are tried again on the next call, so Start may come long after Awake.
void Scene::StartPending() {
    ++iterating;
    // Index loop: components woken by a Start are started in the same pass.
    for (size_t i = 0; i < waitingToStart.size(); ++i) {
        Component* component = waitingToStart[i];
        if (!component || component->destroyed || component->started ||
            !component->isActiveAndEnabled()) {
            continue;
        }
        // Set before the call, so a Start that throws is not tried again.
        component->started = true;
        waitingToStart[i] = nullptr;
        Guarded(*component, "Start", [&] {
            component->BeforeStart();
            component->Start();
        });
    }
    --iterating;
    // Closing gaps moves the components behind them, and RetireComponent finds its slot by
    // waitingIndex. In [A, blank, C], C moves from 2 to 1 and must be told so.
    if (std::erase_if(waitingToStart,
                      [](Component* component) { return !component || component->started; }) > 0) {
        for (size_t i = 0; i < waitingToStart.size(); ++i) {
            waitingToStart[i]->waitingIndex = i;
        }
    }
    Compact();
}

void Scene::FixedUpdate() {
    ForEachRunning(FrameCall::FixedUpdate, "FixedUpdate",
                   [](Component& component) { component.FixedUpdate(); });
}

void Scene::Update() {
    ForEachRunning(FrameCall::Update, "Update", [](Component& component) { component.Update(); });
}

void Scene::LateUpdate() {
    ForEachRunning(FrameCall::LateUpdate, "LateUpdate",
                   [](Component& component) { component.LateUpdate(); });
}

void Scene::SendApplicationPause(bool paused) {
    ForEachAwake("OnApplicationPause",
                 [paused](Component& component) { component.OnApplicationPause(paused); });
}

void Scene::SendApplicationFocus(bool focused) {
    ForEachAwake("OnApplicationFocus",
                 [focused](Component& component) { component.OnApplicationFocus(focused); });
}

void Scene::SendApplicationQuit() {
    ForEachAwake("OnApplicationQuit", [](Component& component) { component.OnApplicationQuit(); });
}

// Holds the object weakly, so a pending request doesn't keep it alive. A null component means the
// whole object.
void Scene::ScheduleDestroy(GameObject& object, Component* component, double due) {
    destroyQueue.push_back({object.weak_from_this(), component, due});
}

// Callbacks may queue more destruction that is already due, so it repeats until nothing is due or
// the rounds run out; what remains stays queued for the next call. With now at 5 and entries due
// at 4, 9 and 5, those at 4 and 5 are handled in that order and 9 stays.
void Scene::ProcessDestroyQueue(double now) {
    for (int round = 0; round < MaxTeardownRounds; ++round) {
        std::vector<PendingDestroy> due;
        auto firstLater =
            std::stable_partition(destroyQueue.begin(), destroyQueue.end(),
                                  [now](const PendingDestroy& entry) { return entry.due <= now; });
        if (firstLater == destroyQueue.begin()) {
            return;
        }
        // Moved out before any callback runs, because ScheduleDestroy may then add to destroyQueue
        // and invalidate its iterators.
        due.assign(std::make_move_iterator(destroyQueue.begin()),
                   std::make_move_iterator(firstLater));
        destroyQueue.erase(destroyQueue.begin(), firstLater);
        for (PendingDestroy& entry : due) {
            // The object may have been freed, destroyed by an earlier entry or moved to another
            // scene since the request.
            std::shared_ptr<GameObject> object = entry.object.lock();
            if (!object || object->destroyed || object->owningScene != this) {
                continue;
            }
            if (!entry.component) {
                DestroyObjectNow(*object);
                continue;
            }
            const auto& list = object->components;
            // The component may already be freed, so its pointer is only compared with those the
            // object still owns, and is not followed until one matches.
            const bool stillThere =
                std::any_of(list.begin(), list.end(), [&](const auto& component) {
                    return component.get() == entry.component && !component->destroyed;
                });
            if (stillThere) {
                DestroyComponentNow(*entry.component);
            }
        }
    }
}

void Scene::DestroyAll() {
    for (int round = 0; round < MaxTeardownRounds && !roots.empty(); ++round) {
        // The copy keeps the roots alive and the loop steady while teardown changes the real list.
        // Roots created by callbacks are picked up in the next round.
        const std::vector<std::shared_ptr<GameObject>> snapshot = roots;
        for (const auto& root : snapshot) {
            DestroyObjectNow(*root);
        }
    }
    if (!roots.empty()) {
        Log::Warning(
            fmt::format("Scene {}: objects kept being created while it was unloaded", sceneName));
    }
    destroyQueue.clear();
    waitingToStart.clear();
    roots.clear();
    components.clear();
    for (std::vector<Component*>& callers : frameCallers) {
        callers.clear();
    }
}

void Scene::AddRoot(std::shared_ptr<GameObject> object) {
    roots.push_back(std::move(object));
}

// Hands the scene's reference to the caller, so the object outlives its removal from the list. The
// result is null when the object is not a root here.
std::shared_ptr<GameObject> Scene::RemoveRoot(GameObject& object) {
    auto found = std::find_if(roots.begin(), roots.end(),
                              [&](const auto& root) { return root.get() == &object; });
    if (found == roots.end()) {
        return nullptr;
    }
    std::shared_ptr<GameObject> removed = std::move(*found);
    roots.erase(found);
    return removed;
}

// Registration comes before Awake, so a component destroyed during its own Awake already has slots
// for RetireComponent to blank. A slot number is the list's size before the push: with 5 entries,
// the new one gets 5.
void Scene::Wake(Component& component) {
    component.awoken = true;
    component.registryIndex = components.size();
    components.push_back(&component);
    for (int call = 0; call < FrameCallCount; ++call) {
        // Only lists whose bit is set take the component, so a frame pass doesn't visit those
        // without that call.
        if (component.frameCalls & FrameCallBit(static_cast<FrameCall>(call))) {
            component.frameCallIndex[call] = frameCallers[call].size();
            frameCallers[call].push_back(&component);
        }
    }
    component.waitingIndex = waitingToStart.size();
    waitingToStart.push_back(&component);
    Guarded(component, "Awake", [&] { component.Awake(); });
    // Tested after Awake, which may have disabled or destroyed the component or deactivated its
    // object; OnEnable is then not sent from here.
    if (component.enabledFlag && !component.destroyed && component.owner->activeInHierarchy()) {
        SendEnable(component);
    }
}

void Scene::SendEnable(Component& component) {
    // Set before the call, so an OnEnable that throws is still matched by an OnDisable later.
    component.enableSent = true;
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

// Sends OnDisable only to match an earlier OnEnable. The flag is cleared first, so a callback that
// leads back here doesn't send it twice.
void Scene::SendDisable(Component& component) {
    if (!component.enableSent) {
        return;
    }
    component.enableSent = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

// Sends the last callbacks and takes the component out of the lists and the scheduler, but doesn't
// free it. One that was never awoken gets no callbacks and is just marked. OnDisable comes before
// OnDestroy, and both run while the component is still registered.
void Scene::RetireComponent(Component& component) {
    if (component.awoken) {
        SendDisable(component);
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
        component.AfterDestroy();
        // The slot is blanked only if it still holds this component, so a stale number can't
        // remove another one or count a gap twice.
        if (component.registryIndex < components.size() &&
            components[component.registryIndex] == &component) {
            components[component.registryIndex] = nullptr;
            gaps++;
        }
        for (int call = 0; call < FrameCallCount; ++call) {
            std::vector<Component*>& callers = frameCallers[call];
            const size_t slot = component.frameCallIndex[call];
            if ((component.frameCalls & FrameCallBit(static_cast<FrameCall>(call))) &&
                slot < callers.size() && callers[slot] == &component) {
                callers[slot] = nullptr;
                gaps++;
            }
        }
    }
    component.destroyed = true;
    // CancelOwnedBy walks all the scheduler's entries, so the flag spares components without
    // routines that cost.
    if (component.ownsRoutines) {
        Runtime::Current().routines.CancelOwnedBy(&component);
    }
    // A component that never started (one disabled, say) may wait among
    // thousands; its slot says where.
    if (component.waitingIndex < waitingToStart.size() &&
        waitingToStart[component.waitingIndex] == &component) {
        waitingToStart[component.waitingIndex] = nullptr;
    }
}

// Outside a pass the component may be freed here, so the reference must not be used after the
// call. The gaps left in the lists wait for a later Compact.
void Scene::DestroyComponentNow(Component& component) {
    if (component.destroyed) {
        return;
    }
    RetireComponent(component);
    if (iterating == 0) {
        std::erase_if(component.owner->components,
                      [&](const auto& entry) { return entry.get() == &component; });
    }
    // While a pass is running the component stays allocated (marked
    // destroyed) until its object goes, so no pass meets a freed one.
}

// An object's own components are retired before its children are destroyed, so a parent's
// OnDestroy runs while its children still exist. Only then is the object detached from its owner.
void Scene::DestroyObjectNow(GameObject& object) {
    if (object.destroyed) {
        return;
    }
    object.destroyPending = true;
    // The size is read anew at each step, so components that a callback adds to this object are
    // retired too.
    for (size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (!component.destroyed) {
            RetireComponent(component);
        }
    }
    // The copy holds references, because each child detaches itself from its owner during the
    // loop.
    const std::vector<std::shared_ptr<GameObject>> children = object.childObjects;
    for (const auto& child : children) {
        DestroyObjectNow(*child);
    }
    object.destroyed = true;
    // Dropping the owner's reference frees the object (and its subtree) once
    // nothing else holds it.
    std::shared_ptr<GameObject> keepAlive = object.DetachFromOwner();
    Compact();
}

// Gaps are counted over all the lists, so one component with two frame calls adds three. With 100
// component slots, 24 gaps are left alone (96 is below 100) and 25 are closed up. The slot numbers
// must be rewritten in the same step, since RetireComponent relies on them. The waiting list is
// not handled here, as StartPending closes its own gaps.
void Scene::Compact() {
    // Every pass skips empty slots, so they may wait until they are a
    // quarter of the list: that bounds both the wasted visits and the work
    // of closing them up, per destroyed component.
    if (gaps == 0 || iterating != 0 || gaps * 4 < components.size()) {
        return;
    }
    std::erase(components, nullptr);
    for (size_t i = 0; i < components.size(); ++i) {
        components[i]->registryIndex = i;
    }
    for (int call = 0; call < FrameCallCount; ++call) {
        std::vector<Component*>& callers = frameCallers[call];
        // A component has a separate slot number for each frame call, so each list is closed up
        // and renumbered by itself.
        std::erase(callers, nullptr);
        for (size_t i = 0; i < callers.size(); ++i) {
            callers[i]->frameCallIndex[call] = i;
        }
    }
    gaps = 0;
}

}  // namespace Engine
