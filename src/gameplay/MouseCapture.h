#pragma once

#include <functional>

#include "engine/Component.h"

namespace Delvemark {

class Player;

// Keeps the mouse captured for looking around while the player is in
// control: Escape lets it go and the view stops turning with it, a click into
// the window captures it again. Where screens exist they own Escape and the
// pointer: then a click captures the mouse again only while no screen is
// open.
class MouseCapture : public Engine::CloneableComponent<MouseCapture> {
public:
    // Not owned.
    Player* player = nullptr;
    // Set where screens exist: whether one is open now.
    std::function<bool()> screenOpen;

    void Update() override;

private:
    bool capturedOnce = false;
    bool looking = false;
};

}  // namespace Delvemark
