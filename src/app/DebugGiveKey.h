#pragma once

#include "engine/Component.h"
#include "engine/KeyCode.h"

namespace Delvemark {
class Player;
}

namespace Delvemark::App {

// With --debug only: the give key puts a stack of the block the player looks
// at (stone when it looks at nothing) into the quick bar.
class DebugGiveKey : public Engine::CloneableComponent<DebugGiveKey> {
public:
    static constexpr int32_t StackSize = 64;

    Engine::KeyCode key = Engine::KeyCode::G;
    // Not owned.
    const Player* player = nullptr;

    void Update() override;
};

}  // namespace Delvemark::App
