#pragma once

#include <SDL2/SDL_keycode.h>

#include "engine/KeyCode.h"

namespace Engine {

// The game's key for an SDL key, by its layout-independent position, so WASD
// stays under the left hand on every keyboard layout.
KeyCode KeyFromScancode(SDL_Scancode scancode);

}  // namespace Engine
