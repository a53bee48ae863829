/*
 * Cuts named regions out of one shared texture and hands them out as shared, read-only sprites.
 * Add checks a region against the texture's size before it stores it under its name, and Find
 * looks it up again. A sprite holds its own reference to the texture, so it stays usable after the
 * atlas is gone.
 */
#include "engine/ui/SpriteAtlas.h"

#include <fmt/format.h>

#include "engine/Log.h"

namespace Engine {

// Texels divided by the texture's size: a 32x32 sprite at (64, 0) in a 256x128 texture spans
// (0.25, 0) to (0.375, 0.25). Without a usable texture the two corners fall back to 0 and 1, which
// avoids dividing by zero.
glm::vec2 Sprite::UvMin() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        return glm::vec2(0.0f);
    }
    return glm::vec2(position) / glm::vec2(texture->Width(), texture->Height());
}

glm::vec2 Sprite::UvMax() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        return glm::vec2(1.0f);
    }
    return glm::vec2(position + size) / glm::vec2(texture->Width(), texture->Height());
}

SpriteAtlas::SpriteAtlas(std::shared_ptr<Texture> texture) : texture(std::move(texture)) {}

std::shared_ptr<const Sprite> SpriteAtlas::Add(std::string name, glm::ivec2 position,
                                               glm::ivec2 size) {
    // A missing texture counts as 0x0, so the bounds check below refuses every region.
    const int width = texture ? texture->Width() : 0;
    const int height = texture ? texture->Height() : 0;
    if (position.x < 0 || position.y < 0 || size.x <= 0 || size.y <= 0 ||
        position.x + size.x > width || position.y + size.y > height) {
        Log::Error(fmt::format("Sprite \"{}\" at {},{} size {}x{} lies outside its {}x{} atlas",
                               name, position.x, position.y, size.x, size.y, width, height));
        return nullptr;
    }
    if (auto existing = sprites.find(name); existing != sprites.end()) {
        Log::Warning(fmt::format("Sprite \"{}\" is already in the atlas; keeping the first", name));
        return existing->second;
    }
    // The name is copied here because the map takes the original in the next statement.
    auto sprite = std::make_shared<Sprite>(Sprite{name, texture, position, size});
    sprites.emplace(std::move(name), sprite);
    return sprite;
}

std::shared_ptr<const Sprite> SpriteAtlas::Find(std::string_view name) const {
    if (auto found = sprites.find(name); found != sprites.end()) {
        return found->second;
    }
    Log::Warning(fmt::format("The sprite atlas has no sprite \"{}\"", name));
    return nullptr;
}

}  // namespace Engine
