#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/Color.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

enum class ImageType {
    Simple,  // the sprite stretched over the node's rectangle
    Filled,  // only `fillAmount` of it, from the left edge
};

// A picture filling a UI node's rectangle: a sprite tinted by a colour, or,
// without a sprite, a plain rectangle of the colour.
struct UiImage {
    std::shared_ptr<const Sprite> sprite;
    Color color{1.0f};
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;  // 0..1
};

// A line or lines of text in the game's font (Font::Default), or, when none
// was loaded, the engine's code-made segment font.
struct UiText {
    // A line is this many font units high.
    static constexpr float LineUnits = 12.0f;

    std::string text;
    Color color{1.0f};
    // Canvas units per font unit.
    float scale = 1.0f;
    // Where the text block sits in the node's rectangle, like a pivot:
    // (0, 1) top left, (0.5, 0.5) centred, (1, 0) bottom right.
    glm::vec2 alignment{0.0f, 1.0f};
};

}  // namespace Engine
