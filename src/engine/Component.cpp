/*
 * Switches components on and off, names their class for log lines and hands their timed routines
 * to the current runtime, with the component as owner.
 */
#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabledFlag == enabled) {
        return;
    }
    enabledFlag = enabled;
    // The flag is already stored, but no hook runs before Awake, after destruction or on an
    // inactive object.
    if (owner == nullptr || !awoken || destroyed || !owner->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        enableSent = true;
        OnEnable();
    } else if (enableSent) {
        // Pairs the hooks: OnDisable follows only an OnEnable that was sent. The mark changes
        // before the call, so a hook that switches the component again sees the current state.
        enableSent = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabledFlag && !destroyed && owner != nullptr && owner->activeInHierarchy();
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates with malloc; on failure this frees null, which does nothing.
    std::free(demangled);
    return name;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Runtime& runtime = Runtime::Current();
    ownsRoutines = true;
    return runtime.routines.Start(std::move(routine), this, runtime.time);
}

RoutineHandle Component::Invoke(std::function<void()> action, float delaySeconds) {
    Runtime& runtime = Runtime::Current();
    ownsRoutines = true;
    return runtime.routines.Schedule(std::move(action), delaySeconds, this, runtime.time);
}

void Component::StopRoutine(RoutineHandle handle) {
    Runtime::Current().routines.Cancel(handle);
}

void Component::StopAllRoutines() {
    // Spares components that never started a routine a search by owner.
    if (ownsRoutines) {
        Runtime::Current().routines.CancelOwnedBy(this);
    }
}

}  // namespace Engine
