#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNode.h"

namespace Engine {

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit is `scaleFactor` pixels
    ScaleWithScreenSize,  // the reference resolution is stretched to the screen
};

// The root of a UI tree drawn over the frame. Its root node covers the whole
// screen; every other node is placed inside it. With ScaleWithScreenSize a
// canvas unit grows with the screen so that a layout made for the reference
// resolution keeps its look: by the width's ratio, the height's, or (with
// `matchWidthOrHeight` between 0 and 1) a blend of the two in log space.
//
// Layout and hit tests need no window: Layout gives every node its screen
// rectangle for a screen size, and the GL back end draws every enabled
// canvas of the running scene, lowest `sortOrder` first, in one pass.
//
// Main thread only. A canvas holds a tree of its own, so it is not copied by
// Instantiate.
class Canvas : public Component {
public:
    Canvas();

    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height
    int sortOrder = 0;

    UiNode& Root() { return root; }
    const UiNode& Root() const { return root; }

    // Pixels per canvas unit on a screen of that size; never 0 or negative.
    float ScaleFor(glm::vec2 screenSize) const;
    // Places every node (inactive ones too) for a screen of that size.
    void Layout(glm::vec2 screenSize);
    glm::vec2 LaidOutScreenSize() const { return screenSize; }
    // What Layout last placed, in drawing order, cut to the screen.
    void AppendDrawList(std::vector<UiQuad>& out) const;
    // The topmost active node under a screen point (pixels from the lower
    // left corner, as the mouse position), as last laid out; null for none.
    UiNode* HitTest(glm::vec2 screenPoint, const UiNode* exclude = nullptr);

    // The canvases on active objects that are enabled, in the order they
    // were enabled (main thread).
    static const std::vector<Canvas*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    UiNode root;
    glm::vec2 screenSize{0.0f};
};

}  // namespace Engine
