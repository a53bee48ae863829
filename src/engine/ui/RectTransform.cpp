#include "engine/ui/RectTransform.h"

namespace Engine {

PlacedRect PlaceInParent(const RectTransform& transform, const PlacedRect& parent) {
    const glm::vec2 parentSize = parent.rect.Size();
    const glm::vec2 anchorsLow = parent.rect.min + transform.anchorMin * parentSize;
    const glm::vec2 anchorsHigh = parent.rect.min + transform.anchorMax * parentSize;
    PlacedRect placed;
    placed.scale = parent.scale * transform.localScale;
    // The anchors' span is already on the screen; the size delta and the
    // offset are in the parent's units.
    const glm::vec2 size =
        (anchorsHigh - anchorsLow) * transform.localScale + transform.sizeDelta * placed.scale;
    const glm::vec2 pivotPoint = anchorsLow + (anchorsHigh - anchorsLow) * transform.pivot +
                                 transform.anchoredPosition * parent.scale;
    placed.rect.min = pivotPoint - size * transform.pivot;
    placed.rect.max = placed.rect.min + size;
    return placed;
}

}  // namespace Engine
