#include "framework/IconProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/MathHelpers.h"

namespace BrennixFramework {
namespace {

Engine::UiNode& MakeSlot(Engine::UiNode& parent, std::string name) {
    Engine::UiNode& slot = parent.AddChild(std::move(name));
    slot.image = Engine::UiImage{};
    slot.raycastTarget = false;
    return slot;
}

// A slot shows its sprite at the sprite's own size and unit scale.
void ShowSprite(Engine::UiNode& slot, const std::shared_ptr<const Engine::Sprite>& sprite,
                glm::vec2 anchor) {
    slot.rect.SetAnchor(anchor);
    slot.rect.pivot = glm::vec2(0.5f);
    slot.rect.sizeDelta = glm::vec2(sprite->Width(), sprite->Height());
    slot.rect.localScale = glm::vec2(1.0f);
    slot.image->sprite = sprite;
    slot.SetActive(true);
}

}  // namespace

IconProgressBar::IconProgressBar(Engine::UiNode& transform) : transform(transform) {}

void IconProgressBar::SetCurrentValue(float value) {
    if (value != currentValue) {
        valueChanged = true;
    }
    currentValue = value;
}

void IconProgressBar::SetMaxIcons(int value) {
    maxIcons = std::max(value, 0);
    if (!SetupFinished()) {
        Engine::Log::Warning("An icon bar got its icon count before its sprites; it stays empty");
        return;
    }
    totalWidth = backingImage->Width() + padding;
    Resize(backingImage->Height());
    valueChanged = true;
    RebuildSlots();
    Redraw();
}

void IconProgressBar::SetPadding(float value) {
    if (!mainImage) {
        return;
    }
    padding = value;
    totalWidth = (backingImage ? backingImage->Width() : mainImage->Width()) + padding;
    Resize(mainImage->Height());
    if (SetupFinished()) {
        RebuildSlots();
        // The slots sit by the slot width, so they move with it at once.
        Redraw();
    }
}

void IconProgressBar::Update() {
    if (valueChanged && SetupFinished()) {
        Redraw();
    }
}

void IconProgressBar::Resize(float height) {
    const glm::vec2 size(totalWidth * static_cast<float>(maxIcons), height);
    transform.rect.sizeDelta = size;
    EnsureMaskContainer();
    mainImageContainer->rect.sizeDelta = size;
}

// The mask is made before the first slots, so that every full icon lives
// inside it; icons made beside it would never be covered.
void IconProgressBar::EnsureMaskContainer() {
    if (mainImageContainer != nullptr) {
        return;
    }
    Engine::UiNode& container = transform.AddChild("Image Mask");
    container.clipsChildren = true;
    container.raycastTarget = false;
    container.rect.SetAnchor({0.0f, 0.5f});
    container.rect.pivot = {0.0f, 0.5f};
    container.rect.sizeDelta = transform.rect.sizeDelta;
    mainImageContainer = &container;
}

void IconProgressBar::RebuildSlots() {
    const size_t count = static_cast<size_t>(maxIcons);
    for (size_t i = count; i < backings.size(); i++) {
        backings[i]->SetActive(false);
    }
    for (size_t i = count; i < mainImages.size(); i++) {
        mainImages[i]->SetActive(false);
    }
    EnsureMaskContainer();
    backings.resize(std::max(backings.size(), count), nullptr);
    mainImages.resize(std::max(mainImages.size(), count), nullptr);
    for (size_t i = 0; i < count; i++) {
        if (backings[i] == nullptr) {
            backings[i] = &MakeSlot(transform, "Backing " + std::to_string(i));
        }
        if (mainImages[i] == nullptr) {
            mainImages[i] = &MakeSlot(*mainImageContainer, "Icon " + std::to_string(i));
        }
        ShowSprite(*backings[i], backingImage, {0.5f, 0.5f});
        ShowSprite(*mainImages[i], mainImage, {0.0f, 0.5f});
    }
    // Drawn last, so the icons cover the backings.
    mainImageContainer->SetAsLastSibling();
}

void IconProgressBar::Redraw() {
    redraws++;
    float hiddenWidth = -mainImageContainer->rect.anchoredPosition.x;
    if (maxValue > 0.0f) {
        const float shown = showFractions
                                ? currentValue
                                : static_cast<float>(Engine::MathHelpers::RoundToInt(currentValue));
        // A value past the maximum (armour has no upper bound) or below 0
        // fills or empties the row instead of sliding the mask off it.
        float hidden = 1.0f - shown / maxValue;
        hidden = std::isfinite(hidden) ? std::clamp(hidden, 0.0f, 1.0f) : 1.0f;
        hiddenWidth = totalWidth * hidden * static_cast<float>(maxIcons);
        mainImageContainer->rect.anchoredPosition = {-hiddenWidth, 0.0f};
    }
    const float barWidth = transform.rect.sizeDelta.x;
    for (int i = 0; i < maxIcons; i++) {
        const float slotCentre = (static_cast<float>(i) + 0.5f) * totalWidth;
        backings[static_cast<size_t>(i)]->rect.anchoredPosition = {slotCentre - barWidth * 0.5f,
                                                                   0.0f};
        // Measured from the mask's left edge, which lies hiddenWidth left of
        // the bar's: the icon lands on its backing.
        mainImages[static_cast<size_t>(i)]->rect.anchoredPosition = {slotCentre + hiddenWidth,
                                                                     0.0f};
    }
    valueChanged = false;
}

}  // namespace BrennixFramework
