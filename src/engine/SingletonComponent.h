#pragma once

#include "engine/Component.h"

namespace Engine {

// A component reachable through its class-wide Instance, which is set when the
// component starts and cleared when that same component is destroyed:
//   class ChunkManager : public SingletonComponent<ChunkManager> { ... };
//   ChunkManager::Instance->...
// When several start, the last one started wins.
template <class Derived, class Base = Component>
class SingletonComponent : public CloneableComponent<Derived, Base> {
public:
    static inline Derived* Instance = nullptr;

protected:
    void BeforeStart() override {
        Base::BeforeStart();
        Instance = static_cast<Derived*>(this);
    }
    void AfterDestroy() override {
        if (Instance == static_cast<Derived*>(this)) {
            Instance = nullptr;
        }
        Base::AfterDestroy();
    }
};

}  // namespace Engine
