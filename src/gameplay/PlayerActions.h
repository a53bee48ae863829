#pragma once

#include <span>
#include <string_view>

#include "engine/KeyCode.h"

namespace Delvemark {

// One thing the player can do with a key or a mouse button. The names are
// the ones scripts use (`hold forward 2`); the README's key table lists the
// same bindings.
struct PlayerAction {
    std::string_view name;
    Engine::KeyCode key = Engine::KeyCode::None;
    // 0 left, 1 right; -1 when the action is a key.
    int mouseButton = -1;
    std::string_view meaning;
};

// Every bound action, movement first.
std::span<const PlayerAction> PlayerActions();
// The action of that name; none when there is no such action.
const PlayerAction* FindPlayerAction(std::string_view name);

}  // namespace Delvemark
