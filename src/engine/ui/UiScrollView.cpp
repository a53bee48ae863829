/*
 * Builds a clipping view around a content list and turns wheel events into a clamped offset. The
 * handler calls ScrollBy, which limits the offset by Range, and Apply moves the content. Range
 * uses the last layout's rectangles.
 */
#include "engine/ui/UiScrollView.h"

#include <algorithm>

#include "engine/ui/UiNode.h"

namespace Engine {

UiScrollView::UiScrollView(UiNode& parent, std::string name) {
    view = &parent.AddChild(std::move(name));
    view->rect.Stretch();
    view->clipsChildren = true;
    view->events.scroll = [this](const UiPointerEvent& event) {
        ScrollBy(-event.scroll * UnitsPerNotch);
    };
    content = &view->AddChild("Content");
    content->rect.anchorMin = glm::vec2(0.0f, 1.0f);
    content->rect.anchorMax = glm::vec2(1.0f, 1.0f);
    content->rect.pivot = glm::vec2(0.5f, 1.0f);
    content->raycastTarget = false;
    UiLayoutGroup list;
    list.fitContent = true;
    content->layout = list;
}

float UiScrollView::Range() const {
    // Dividing by the scale turns pixels into canvas units; the floor avoids dividing by zero.
    const float viewScale = std::max(view->WorldScale().y, 1e-6f);
    const float contentScale = std::max(content->WorldScale().y, 1e-6f);
    const float viewHeight = view->WorldRect().Height() / viewScale;
    const float contentHeight = content->WorldRect().Height() / contentScale;
    return std::max(0.0f, contentHeight - viewHeight);
}

void UiScrollView::ScrollBy(float units) {
    if (!scrollingEnabled) {
        return;
    }
    // Content 500 high in a view of 300 stops at 200; shorter content stays at 0.
    offset = std::clamp(offset + units, 0.0f, Range());
    Apply();
}

void UiScrollView::ScrollToTop() {
    offset = 0.0f;
    Apply();
}

void UiScrollView::Apply() {
    content->rect.anchoredPosition.y = offset;
}

}  // namespace Engine
