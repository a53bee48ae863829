#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiNode.h"

namespace BrennixFramework {

// A row of icons showing a value, as the HUD's health, armour, hunger and
// air bars: an empty backing icon in every slot, and the full icons inside
// a mask that slides left to uncover only the filled part of the row. The
// full icons are moved against the mask so they stay over their backings.
//
// Set the two sprites (and `showFractions`, `maxValue`) first, then
// `SetMaxIcons`; after that only `SetCurrentValue` each frame, and `Update`
// redraws when the value changed. Main thread only.
class IconProgressBar {
public:
    // `transform` is the bar's own UI node, pinned to one point of its parent
    // (equal anchors); the bar sizes it and fills it with its slots.
    explicit IconProgressBar(Engine::UiNode& transform);

    std::shared_ptr<const Engine::Sprite> backingImage;
    std::shared_ptr<const Engine::Sprite> mainImage;
    // The value that fills every icon.
    float maxValue = 1.0f;
    // Partial icons; otherwise the value is rounded to whole icons.
    bool showFractions = false;

    float CurrentValue() const { return currentValue; }
    // Marks the bar for a redraw only when the value differs.
    void SetCurrentValue(float value);
    int MaxIcons() const { return maxIcons; }
    // Resizes the bar and its mask, rebuilds the slots and redraws. Needs
    // both sprites (SetupFinished); before that it only keeps the number.
    void SetMaxIcons(int value);
    float Padding() const { return padding; }
    // The gap between icons; resizes and redraws the bar like SetMaxIcons.
    void SetPadding(float value);
    bool SetupFinished() const { return backingImage && mainImage; }

    // Once a frame: redraws if the value changed since the last redraw.
    void Update();

    bool ValueChanged() const { return valueChanged; }
    size_t RedrawCount() const { return redraws; }
    // Width of one slot: the backing sprite's width plus the padding.
    float TotalWidth() const { return totalWidth; }
    Engine::UiNode& Transform() const { return transform; }
    // The slot nodes by icon index; slots past MaxIcons are kept, hidden.
    const std::vector<Engine::UiNode*>& Backings() const { return backings; }
    const std::vector<Engine::UiNode*>& MainImages() const { return mainImages; }
    Engine::UiNode* MainImageContainer() const { return mainImageContainer; }

private:
    void Resize(float height);
    void EnsureMaskContainer();
    void RebuildSlots();
    void Redraw();

    Engine::UiNode& transform;
    int maxIcons = 0;
    float currentValue = 0.0f;
    bool valueChanged = false;
    float padding = 0.0f;
    float totalWidth = 0.0f;
    std::vector<Engine::UiNode*> backings;
    std::vector<Engine::UiNode*> mainImages;
    Engine::UiNode* mainImageContainer = nullptr;
    size_t redraws = 0;
};

}  // namespace BrennixFramework
