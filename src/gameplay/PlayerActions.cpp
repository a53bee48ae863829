/*
 * Holds one constant table of bindings and hands it out whole or one row at a time by name. Both
 * results refer to the table itself, so they stay valid for the whole run and nobody frees them.
 */
#include "gameplay/PlayerActions.h"

#include <array>

namespace Delvemark {
namespace {

using Engine::KeyCode;

// A row beyond the stated size fails to compile; one too few leaves a row with an empty name.
constexpr std::array<PlayerAction, 12> Actions{{
    {"forward", KeyCode::W, -1, "walk forward (swim, climb a ladder, fly ahead)"},
    {"back", KeyCode::S, -1, "walk backwards"},
    {"left", KeyCode::A, -1, "step to the left"},
    {"right", KeyCode::D, -1, "step to the right"},
    {"jump", KeyCode::Space, -1, "jump; swim up; climb; fly up"},
    {"run", KeyCode::LeftControl, -1, "run"},
    {"descend", KeyCode::LeftShift, -1, "fly down"},
    {"fly", KeyCode::R, -1, "start or stop flying"},
    {"hit", KeyCode::None, 0, "swing the held item"},
    {"place", KeyCode::None, 1, "use or place the held item"},
    {"overlay", KeyCode::F3, -1, "show or hide the information overlay"},
    {"fullscreen", KeyCode::F11, -1, "switch fullscreen on or off"},
}};

}  // namespace

std::span<const PlayerAction> PlayerActions() {
    return Actions;
}

// The match is exact and case-sensitive: "hit" finds its row, "Hit" gives null.
const PlayerAction* FindPlayerAction(std::string_view name) {
    for (const PlayerAction& action : Actions) {
        if (action.name == name) {
            return &action;
        }
    }
    return nullptr;
}

}  // namespace Delvemark
