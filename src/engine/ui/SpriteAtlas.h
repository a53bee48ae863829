#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/Texture.h"

namespace Engine {

// A region of an atlas texture, in texels from the texture's lower left
// corner (texture rows run bottom to top). UI images draw a sprite at its
// own size in canvas units unless their node says otherwise.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    glm::ivec2 position{0};
    glm::ivec2 size{0};

    float Width() const { return static_cast<float>(size.x); }
    float Height() const { return static_cast<float>(size.y); }
    glm::vec2 UvMin() const;
    glm::vec2 UvMax() const;
};

// Many small pictures in one texture, so the UI pass draws them with one
// texture bound. Sprites are looked up by name.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& GetTexture() const { return texture; }
    // A region past the texture's edges is refused (logged, null); a name
    // given twice keeps the first region.
    std::shared_ptr<const Sprite> Add(std::string name, glm::ivec2 position, glm::ivec2 size);
    // Null, with a warning, when the atlas has no sprite of that name.
    std::shared_ptr<const Sprite> Find(std::string_view name) const;
    size_t Count() const { return sprites.size(); }

private:
    std::shared_ptr<Texture> texture;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
};

}  // namespace Engine
