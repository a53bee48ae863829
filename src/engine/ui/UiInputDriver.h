#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ui/UiEventSystem.h"

namespace Engine {

class Canvas;

// Feeds the frame's mouse and typing to the UI: pointer events for every
// enabled canvas, typed characters to the focused text field. While the
// cursor is locked (mouse look) the pointer is nowhere, so nothing is
// hovered or clicked. One per scene that has screens.
class UiInputDriver : public Component {
public:
    void Update() override;

    UiEventSystem& Events() { return events; }

private:
    UiEventSystem events;
    std::vector<Canvas*> ordered;
};

}  // namespace Engine
