#pragma once

#include <array>
#include <span>

#include <glm/vec2.hpp>

#include "engine/ui/UiEvents.h"

namespace Engine {

class Canvas;
class UiNode;

// The pointer as one frame found it.
struct PointerState {
    glm::vec2 position{0.0f};    // pixels from the lower left corner
    std::array<bool, 3> held{};  // left, right, middle
    float scroll = 0.0f;
};

// Turns the pointer's frames into the enter, exit, down, up, click, drag,
// drop and scroll events of the UI nodes under it. It lays the canvases out
// for the screen first, so it works without a window (tests, the headless
// game, play scripts) exactly as with one.
//
// One button acts at a time: the first to go down owns the press until it
// comes up. A press turns into a drag once the pointer moves DragThreshold
// pixels, when the pressed node handles drags; otherwise its release over
// the same node is a click. A node destroyed while the system points at it
// is forgotten, so handlers may rebuild the tree.
//
// Main thread only.
class UiEventSystem {
public:
    static constexpr float DragThreshold = 4.0f;

    UiEventSystem();
    ~UiEventSystem();
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    // `canvases` in drawing order: the last is on top and gets the pointer first.
    void Process(std::span<Canvas* const> canvases, glm::vec2 screenSize,
                 const PointerState& pointer);

    UiNode* Hovered() const { return hovered; }
    UiNode* Pressed() const { return pressed; }
    UiNode* Dragged() const { return dragging ? pressed : nullptr; }
    // Whether the pointer was over any node that takes hit tests.
    bool PointerOverUi() const { return overUi; }

    // Called as a node is destroyed.
    static void ForgetNode(const UiNode& node);

private:
    UiNode* HitAt(std::span<Canvas* const> canvases, glm::vec2 point, const UiNode* exclude) const;
    void UpdateHover(UiNode* hit, const UiPointerEvent& event);
    void PressStarted(UiNode* hit, PointerButton button, const UiPointerEvent& event);
    void PressHeld(const UiPointerEvent& event);
    void PressEnded(std::span<Canvas* const> canvases, UiNode* hit, UiPointerEvent event);

    UiNode* hovered = nullptr;
    UiNode* pressed = nullptr;
    PointerButton pressedButton = PointerButton::Left;
    bool pressing = false;
    bool dragging = false;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    std::array<bool, 3> wasHeld{};
    bool overUi = false;
};

// The topmost canvas order: enabled canvases, lowest sort order first.
void SortedCanvases(std::span<Canvas* const> canvases, std::vector<Canvas*>& out);

}  // namespace Engine
