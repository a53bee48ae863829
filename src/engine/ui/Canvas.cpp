#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Keeps a broken setting from collapsing the whole UI to nothing.
float UsableScale(float scale) {
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

}  // namespace

Canvas::Canvas() : root("Canvas") {}

float Canvas::ScaleFor(glm::vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return UsableScale(scaleFactor);
    }
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screen.x > 0.0f &&
          screen.y > 0.0f)) {
        return 1.0f;
    }
    // Blending in log space makes a screen twice as wide and half as high
    // come out at scale 1 with an even match, as it should.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float widthLog = std::log2(screen.x / referenceResolution.x);
    const float heightLog = std::log2(screen.y / referenceResolution.y);
    return UsableScale(std::exp2(widthLog + (heightLog - widthLog) * match));
}

void Canvas::Layout(glm::vec2 size) {
    screenSize = size;
    PlacedRect screen;
    screen.rect = UiRect{glm::vec2(0.0f), size};
    screen.scale = glm::vec2(ScaleFor(size));
    root.LayOutAsRoot(screen);
}

void Canvas::AppendDrawList(std::vector<UiQuad>& out) const {
    AppendQuads(root, UiRect{glm::vec2(0.0f), screenSize}, out);
}

UiNode* Canvas::HitTest(glm::vec2 screenPoint, const UiNode* exclude) {
    if (!UiRect{glm::vec2(0.0f), screenSize}.Contains(screenPoint)) {
        return nullptr;
    }
    return FindTopmostAt(root, screenPoint, exclude);
}

const std::vector<Canvas*>& Canvas::Enabled() {
    return EnabledCanvases();
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
}

}  // namespace Engine
