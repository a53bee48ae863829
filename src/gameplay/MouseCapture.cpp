/*
 * Decides each frame whether the mouse is captured and tells the player's camera only when that
 * state changes.
 */
#include "gameplay/MouseCapture.h"

#include "engine/Input.h"
#include "gameplay/Player.h"

namespace Delvemark {

void MouseCapture::Update() {
    if (player == nullptr || !player->IsInControl()) {
        return;
    }
    if (screenOpen && screenOpen()) {
        // Only the remembered state is updated while a screen is open; the player is not told, so
        // closing the screen brings a camera call only if the capture changes afterwards.
        looking = Engine::Input::IsCursorLocked();
        return;
    }
    if (!capturedOnce) {
        capturedOnce = true;
        Engine::Input::SetCursorLocked(true);
    } else if (!screenOpen && Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) {
        Engine::Input::SetCursorLocked(false);
    } else if (Engine::Input::GetMouseButtonDown(0)) {
        Engine::Input::SetCursorLocked(true);
    }
    const bool captured = Engine::Input::IsCursorLocked();
    if (captured != looking) {
        looking = captured;
        player->DisableEnableCamera(captured);
    }
}

}  // namespace Delvemark
