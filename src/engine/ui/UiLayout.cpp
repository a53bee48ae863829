/*
 * Measures and places the children of a node that has a layout group. LayoutContentSize and
 * ArrangeChildren walk the children in the same order and share the helpers for skipping, sizing
 * and counting columns, so for equal widths the measured size agrees with the placement. Arranging
 * only writes the children's local rectangles; UiNode turns them into world rectangles afterwards,
 * so it must arrange before it lays out the children.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/ui/UiNode.h"

namespace Engine {
namespace {

bool TakesPart(const UiNode& child) {
    return child.ActiveSelf() && !child.layoutElement.ignoreLayout;
}

glm::vec2 ChildSize(const UiNode& child) {
    // Taken per axis: a size delta of 80x10 with a minimum of 50x30 gives 80x30.
    return glm::max(child.rect.sizeDelta, child.layoutElement.minSize);
}

int GridColumns(const UiLayoutGroup& group, float width) {
    if (group.columns > 0) {
        return group.columns;
    }
    const float inner = width - group.padding.x - group.padding.y;
    const float step = group.cellSize.x + group.spacing;
    // Phrased as a negation so that a NaN step ends here too.
    if (!(step > 0.0f)) {
        return 1;
    }
    // A row of n cells has n - 1 gaps, so one extra spacing is added before dividing: 330 units
    // with cells of 100 and spacing 10 give 340 / 110, rounded down to 3. The result is at least
    // 1, which the callers rely on when they divide by it.
    return std::max(1, static_cast<int>(std::floor((inner + group.spacing) / step)));
}

// Pinned to the node's top left corner, so positions count down from there.
void PlaceTopLeft(UiNode& child, glm::vec2 offset, glm::vec2 size) {
    child.rect.SetAnchor(glm::vec2(0.0f, 1.0f));
    child.rect.pivot = glm::vec2(0.0f, 1.0f);
    // The offset counts down from the top while canvas y counts up, hence the sign.
    child.rect.anchoredPosition = glm::vec2(offset.x, -offset.y);
    child.rect.sizeDelta = size;
}

}  // namespace

glm::vec2 LayoutContentSize(const UiNode& node, float width) {
    if (!node.layout) {
        return glm::vec2(0.0f);
    }
    const UiLayoutGroup& group = *node.layout;
    const glm::vec2 padding(group.padding.x + group.padding.y, group.padding.z + group.padding.w);
    int count = 0;
    glm::vec2 total(0.0f);
    for (size_t i = 0; i < node.ChildCount(); i++) {
        const UiNode& child = node.Child(i);
        if (!TakesPart(child)) {
            continue;
        }
        const glm::vec2 size = ChildSize(child);
        // A grid adds nothing to the total here: its cells have a fixed size, so only the count
        // matters.
        if (group.kind == UiLayoutKind::Vertical) {
            total = glm::vec2(std::max(total.x, size.x), total.y + size.y);
        } else if (group.kind == UiLayoutKind::Horizontal) {
            total = glm::vec2(total.x + size.x, std::max(total.y, size.y));
        }
        count++;
    }
    // The max keeps an empty list from getting a gap of minus one. Three children 20 high with
    // spacing 5 and padding 10 above and below need 60 + 10 + 20 = 90.
    const float gaps = group.spacing * static_cast<float>(std::max(count - 1, 0));
    if (group.kind == UiLayoutKind::Vertical) {
        return total + padding + glm::vec2(0.0f, gaps);
    }
    if (group.kind == UiLayoutKind::Horizontal) {
        return total + padding + glm::vec2(gaps, 0.0f);
    }
    const int columns = GridColumns(group, width);
    // Rounded up: 7 cells in 3 columns take 3 rows, and no cells take 0.
    const int rows = (count + columns - 1) / columns;
    const float rowGaps = group.spacing * static_cast<float>(std::max(rows - 1, 0));
    const float columnGaps = group.spacing * static_cast<float>(std::max(columns - 1, 0));
    return glm::vec2(group.cellSize.x * static_cast<float>(columns) + columnGaps,
                     group.cellSize.y * static_cast<float>(rows) + rowGaps) +
           padding;
}

void ArrangeChildren(UiNode& node, glm::vec2 size) {
    if (!node.layout) {
        return;
    }
    const UiLayoutGroup& group = *node.layout;
    const glm::vec2 inner(size.x - group.padding.x - group.padding.y,
                          size.y - group.padding.z - group.padding.w);
    const glm::vec2 start(group.padding.x, group.padding.z);
    const int columns = group.kind == UiLayoutKind::Grid ? GridColumns(group, size.x) : 1;
    // Lists advance `cursor`, grids use `index`. Neither moves for a skipped child, so it leaves
    // no hole.
    float cursor = 0.0f;
    int index = 0;
    for (size_t i = 0; i < node.ChildCount(); i++) {
        UiNode& child = node.Child(i);
        if (!TakesPart(child)) {
            continue;
        }
        const glm::vec2 wanted = ChildSize(child);
        switch (group.kind) {
            case UiLayoutKind::Vertical: {
                // Stretches a child to the inner width but never squeezes it: a wider one keeps
                // its size and runs past the padding.
                const float width = group.expandAcross ? std::max(inner.x, wanted.x) : wanted.x;
                PlaceTopLeft(child, start + glm::vec2(0.0f, cursor), glm::vec2(width, wanted.y));
                cursor += wanted.y + group.spacing;
                break;
            }
            case UiLayoutKind::Horizontal: {
                const float height = group.expandAcross ? std::max(inner.y, wanted.y) : wanted.y;
                PlaceTopLeft(child, start + glm::vec2(cursor, 0.0f), glm::vec2(wanted.x, height));
                cursor += wanted.x + group.spacing;
                break;
            }
            case UiLayoutKind::Grid: {
                // With 3 columns, index 4 lands in column 1 of row 1; cells of 100 and spacing 10
                // put it at (110, 110) plus the left and top padding.
                const glm::vec2 cell(static_cast<float>(index % columns),
                                     static_cast<float>(index / columns));
                PlaceTopLeft(child, start + cell * (group.cellSize + glm::vec2(group.spacing)),
                             group.cellSize);
                break;
            }
        }
        index++;
    }
}

}  // namespace Engine
