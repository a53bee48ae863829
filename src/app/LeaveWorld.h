#pragma once

namespace Delvemark::App {

// Leaves the open world from the pause screen, for the main menu or out of
// the game, saving it first. When the save fails in a window, the message
// stays on the screen with a retry (the world is kept, its threads stopped,
// until a retry succeeds or the player leaves without saving); headless, the
// game goes on as after any failed save and ends with its exit code.
void LeaveWorld(bool quit);

}  // namespace Delvemark::App
