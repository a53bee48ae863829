#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class UiNode;

enum class UiLayoutKind {
    Vertical,    // children top to bottom
    Horizontal,  // children left to right
    Grid,        // equal cells in rows, left to right, top to bottom
};

// Places a node's active children, overriding their rectangles the way a
// list or a grid of cells lays itself out. Sizes and gaps are in the node's
// own canvas units.
struct UiLayoutGroup {
    UiLayoutKind kind = UiLayoutKind::Vertical;
    float spacing = 0.0f;
    // Left, right, top, bottom.
    glm::vec4 padding{0.0f};
    // Grid only: every cell's size, and the cells per row (0: as many as fit).
    glm::vec2 cellSize{100.0f};
    int columns = 0;
    // Lists only: children fill the node across the list's direction.
    bool expandAcross = true;
    // The node's own size along the list (a grid: its height) becomes what
    // its children need, so that it can be scrolled inside a smaller view.
    bool fitContent = false;
};

// What a child asks of the layout that places it.
struct UiLayoutElement {
    // Never smaller than this (canvas units) along either axis; a child's own
    // size delta counts when it is larger.
    glm::vec2 minSize{0.0f};
    // The layout leaves this child where its own rectangle puts it.
    bool ignoreLayout = false;
};

// The size the children of a layout need, padding included (lists: along
// their direction; grids: the height of the rows), for a node `width` wide.
glm::vec2 LayoutContentSize(const UiNode& node, float width);
// Writes the rectangles of the node's laid-out children for a node of that
// size (canvas units).
void ArrangeChildren(UiNode& node, glm::vec2 size);

}  // namespace Engine
