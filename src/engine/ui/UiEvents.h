#pragma once

#include <functional>

#include <glm/vec2.hpp>

namespace Engine {

class UiNode;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What a pointer event says: where the pointer is (screen pixels from the
// lower left corner), which button acts, and for drags the node being
// dragged and the node it was dropped on.
struct UiPointerEvent {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    PointerButton button = PointerButton::Left;
    UiNode* dragged = nullptr;
    UiNode* dropTarget = nullptr;
    float scroll = 0.0f;
};

// The pointer handlers of a node. An event goes to the node under the
// pointer, or to its nearest ancestor that handles that kind of event.
//   enter / exit   the pointer came over the node or left it
//   down / up      a button went down over it, and later up again anywhere
//   click          down and up over the same node without a drag between
//   beginDrag, drag, endDrag  the pointer moved with the button down
//   drop           a drag ended over this node
//   scroll         the wheel turned over it
struct UiEvents {
    using Handler = std::function<void(const UiPointerEvent&)>;
    Handler enter;
    Handler exit;
    Handler down;
    Handler up;
    Handler click;
    Handler beginDrag;
    Handler drag;
    Handler endDrag;
    Handler drop;
    Handler scroll;

    bool HandlesHover() const { return enter || exit || click; }
    bool HandlesPress() const { return down || click || beginDrag; }
};

}  // namespace Engine
