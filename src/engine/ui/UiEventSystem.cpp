/*
 * Compares each frame's pointer with the last one and calls the handlers of the nodes concerned.
 * Process lays out the canvases, finds the node under the pointer, then updates the hover, sends
 * the scroll and advances the press. An event climbs from the hit node to the nearest ancestor
 * with a suitable handler. The nodes remembered between frames are `hovered` and `pressed`; each
 * system registers itself in a shared list, so that ForgetNode can clear those pointers when a
 * node is destroyed.
 */
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"

namespace Engine {
namespace {

std::vector<UiEventSystem*>& LiveSystems() {
    static std::vector<UiEventSystem*> systems;
    return systems;
}

// Starts with the node itself and climbs to the root. A null node gives null, so a missed hit
// needs no check by the caller.
template <class Predicate>
UiNode* NearestHandling(UiNode* node, Predicate handles) {
    for (; node != nullptr; node = node->Parent()) {
        if (handles(node->events)) {
            return node;
        }
    }
    return nullptr;
}

void Send(UiNode* node, UiEvents::Handler UiEvents::*handler, const UiPointerEvent& event) {
    // A node can be chosen without having this very handler: one with only a click handler takes
    // the press but gets no down call.
    if (node != nullptr && node->events.*handler) {
        // A copy: the handler may replace itself or destroy its node.
        UiEvents::Handler call = node->events.*handler;
        call(event);
    }
}

}  // namespace

void SortedCanvases(std::span<Canvas* const> canvases, std::vector<Canvas*>& out) {
    out.assign(canvases.begin(), canvases.end());
    // Stable, so canvases of equal sort order keep the order they were given in.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}

UiEventSystem::UiEventSystem() {
    LiveSystems().push_back(this);
}

UiEventSystem::~UiEventSystem() {
    std::erase(LiveSystems(), this);
}

void UiEventSystem::ForgetNode(const UiNode& node) {
    for (UiEventSystem* system : LiveSystems()) {
        if (system->hovered == &node) {
            system->hovered = nullptr;
        }
        if (system->pressed == &node) {
            system->pressed = nullptr;
            // `pressing` stays set: the button still owns the press until it comes up, but with no
            // pressed node its remaining frames send nothing.
            system->dragging = false;
        }
    }
}

UiNode* UiEventSystem::HitAt(std::span<Canvas* const> canvases, glm::vec2 point,
                             const UiNode* exclude) const {
    for (size_t i = canvases.size(); i-- > 0;) {
        if (UiNode* hit = canvases[i]->HitTest(point, exclude)) {
            return hit;
        }
    }
    return nullptr;
}

void UiEventSystem::Process(std::span<Canvas* const> canvases, glm::vec2 screenSize,
                            const PointerState& pointer) {
    // Hit tests read the rectangles that layout writes, so this comes first.
    for (Canvas* canvas : canvases) {
        canvas->Layout(screenSize);
    }
    UiPointerEvent event;
    event.position = pointer.position;
    event.delta = pointer.position - lastPosition;
    event.scroll = pointer.scroll;
    // The dragged node is passed over, or it would hide whatever lies beneath it from the drop.
    UiNode* hit = HitAt(canvases, pointer.position, Dragged());
    overUi = hit != nullptr;

    UpdateHover(hit, event);
    if (pointer.scroll != 0.0f) {
        Send(NearestHandling(hit, [](const UiEvents& e) { return bool(e.scroll); }),
             &UiEvents::scroll, event);
    }
    for (int b = 0; b < 3; b++) {
        const auto button = static_cast<PointerButton>(b);
        // Only a fresh press counts. A second button held while the first one acts does not take
        // over when the first is released; it has to go down again. If two go down in one frame,
        // the lower index wins.
        const bool went = pointer.held[static_cast<size_t>(b)] && !wasHeld[static_cast<size_t>(b)];
        if (went && !pressing) {
            PressStarted(hit, button, event);
        }
    }
    if (pressing) {
        event.button = pressedButton;
        if (pointer.held[static_cast<size_t>(pressedButton)]) {
            PressHeld(event);
        } else {
            // Hit again, because handlers called earlier in this frame may have changed the tree
            // since the first test.
            PressEnded(canvases, HitAt(canvases, pointer.position, Dragged()), event);
        }
    }
    wasHeld = pointer.held;
    lastPosition = pointer.position;
}

void UiEventSystem::UpdateHover(UiNode* hit, const UiPointerEvent& event) {
    UiNode* target = NearestHandling(hit, [](const UiEvents& e) { return e.HandlesHover(); });
    if (target == hovered) {
        return;
    }
    UiNode* left = hovered;
    // Updated before the handlers run: if the exit handler destroys the new target, ForgetNode
    // clears `hovered` and no enter is sent.
    hovered = target;
    Send(left, &UiEvents::exit, event);
    Send(hovered, &UiEvents::enter, event);
}

void UiEventSystem::PressStarted(UiNode* hit, PointerButton button, const UiPointerEvent& event) {
    // Set even when no node takes the press, so a press begun on empty space and released over a
    // button does not click it.
    pressing = true;
    dragging = false;
    pressedButton = button;
    pressPosition = event.position;
    pressed = NearestHandling(hit, [](const UiEvents& e) { return e.HandlesPress(); });
    UiPointerEvent down = event;
    down.button = button;
    Send(pressed, &UiEvents::down, down);
}

void UiEventSystem::PressHeld(const UiPointerEvent& event) {
    if (pressed == nullptr) {
        return;
    }
    // Measured from where the press began, not from the last frame: after a press at (100, 100),
    // (103, 102) is about 3.6 pixels away and still no drag, while (103, 103) is about 4.2 and
    // starts one.
    if (!dragging && pressed->events.beginDrag &&
        glm::distance(event.position, pressPosition) >= DragThreshold) {
        dragging = true;
        UiPointerEvent begin = event;
        begin.dragged = pressed;
        Send(pressed, &UiEvents::beginDrag, begin);
    }
    // `pressed` is checked again because the beginDrag handler may have destroyed the node. The
    // frame that starts a drag also sends its first drag event if the pointer moved.
    if (dragging && pressed != nullptr && event.delta != glm::vec2(0.0f)) {
        UiPointerEvent drag = event;
        drag.dragged = pressed;
        Send(pressed, &UiEvents::drag, drag);
    }
}

void UiEventSystem::PressEnded(std::span<Canvas* const> /*canvases*/, UiNode* hit,
                               UiPointerEvent event) {
    UiNode* source = pressed;
    const bool wasDragging = dragging;
    pressing = false;
    dragging = false;
    pressed = nullptr;
    if (source == nullptr) {
        return;
    }
    // A drag finishes with drop and endDrag, and gets neither up nor click. Without a drop target,
    // endDrag is still sent, with dropTarget null.
    if (wasDragging) {
        event.dragged = source;
        UiNode* target = NearestHandling(hit, [](const UiEvents& e) { return bool(e.drop); });
        // The drop handler may destroy the dragged node; the event system
        // hears of that and so does the end of the drag.
        pressed = source;
        event.dropTarget = target;
        Send(target, &UiEvents::drop, event);
        UiNode* stillThere = pressed;
        pressed = nullptr;
        Send(stillThere, &UiEvents::endDrag, event);
        return;
    }
    // Decided before the up handler runs, which may rebuild the tree.
    const bool overSource =
        NearestHandling(hit, [](const UiEvents& e) { return e.HandlesPress(); }) == source;
    // Put back for the length of the call, so that ForgetNode can clear it if the up handler
    // destroys the node; the click is then left out.
    pressed = source;
    Send(source, &UiEvents::up, event);
    UiNode* stillThere = pressed;
    pressed = nullptr;
    if (stillThere != nullptr && overSource) {
        Send(stillThere, &UiEvents::click, event);
    }
}

}  // namespace Engine
