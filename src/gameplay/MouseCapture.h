#pragma once

#include "engine/Component.h"

namespace Delvemark {

class Player;

// Keeps the mouse captured for looking around while the player is in
// control: Escape lets it go and the view stops turning with it, a click into
// the window captures it again. The screens that need the pointer take it
// over once they exist.
class MouseCapture : public Engine::CloneableComponent<MouseCapture> {
public:
    // Not owned.
    Player* player = nullptr;

    void Update() override;

private:
    bool capturedOnce = false;
    bool looking = false;
};

}  // namespace Delvemark
