#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

namespace Engine {

// Where a UI node sits in its parent's rectangle. The anchors are fractions
// of the parent (0, 0 its lower left corner, 1, 1 its upper right); equal
// anchors pin the node to one point, different ones stretch it with the
// parent. The pivot is the fraction of the node itself that sits at the
// anchored position, measured from the point the pivot picks between the
// anchors; the size delta is added to the anchors' span. Offsets and sizes
// are in the parent's units; the scale grows the node and its subtree about
// its pivot.
struct RectTransform {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{0.0f};
    glm::vec2 localScale{1.0f};

    // Pins the node to one point of its parent.
    void SetAnchor(glm::vec2 anchor) {
        anchorMin = anchor;
        anchorMax = anchor;
    }
    // Fills the parent exactly.
    void Stretch() {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        anchoredPosition = glm::vec2(0.0f);
        sizeDelta = glm::vec2(0.0f);
    }
};

// A node's rectangle on the screen, and its scale relative to the screen.
struct PlacedRect {
    UiRect rect;
    glm::vec2 scale{1.0f};
};

// Places a rectangle inside its parent's placed rectangle.
PlacedRect PlaceInParent(const RectTransform& transform, const PlacedRect& parent);

}  // namespace Engine
