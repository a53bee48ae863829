#include "engine/Runtime.h"

#include "engine/Scene.h"

namespace Engine {
namespace {

Runtime* current = nullptr;

}  // namespace

Runtime::Runtime() : previous(current) {
    scenes.active = std::make_unique<Scene>("");
    current = this;
}

Runtime::~Runtime() {
    // Objects are torn down while this runtime is still current, so their
    // OnDestroy can still reach time, routines and cameras.
    scenes.active.reset();
    routines.CancelAll();
    current = previous;
}

Runtime* Runtime::CurrentIfCreated() {
    return current;
}

Runtime& Runtime::Current() {
    if (current == nullptr) {
        // Tools and tests that never set one up still get working state.
        static Runtime fallback;
        return fallback;
    }
    return *current;
}

}  // namespace Engine
