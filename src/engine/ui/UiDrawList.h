#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/Color.h"
#include "engine/ui/UiRect.h"

namespace Engine {

class UiNode;
struct Sprite;

// One rectangle to draw, already cut to the masks above it: a region of a
// sprite's texture tinted by a colour, or without a sprite a plain colour.
// Quads come in drawing order.
struct UiQuad {
    UiRect rect;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    Color color{1.0f};
    const Sprite* sprite = nullptr;  // owned by the node's image
    const UiNode* node = nullptr;    // the node that drew it
};

// Appends the quads of a laid-out subtree, skipping inactive nodes, nodes
// faded out to nothing and whatever lies outside `clip` (the screen) or
// outside a clipping ancestor. `alpha` is the ancestors' combined fade.
void AppendQuads(const UiNode& node, const UiRect& clip, std::vector<UiQuad>& out,
                 float alpha = 1.0f);

// The topmost active node of a laid-out subtree (the subtree's root left
// out) that takes hit tests and lies under the point, inside its clipping
// ancestors; null for none. The `exclude` subtree (a dragged node) is passed
// over.
UiNode* FindTopmostAt(UiNode& root, glm::vec2 point, const UiNode* exclude = nullptr);

}  // namespace Engine
