#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/Texture.h"

namespace Engine::Gl {

// GL copies of the game's textures. A texture is uploaded on first use and
// again whenever its revision moves; copies of textures the game has dropped
// are freed by CollectUnused.
class GlTextures {
public:
    GlTextures() = default;
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // The GL_TEXTURE_2D_ARRAY name, 0 for none.
    GLuint Bind(const std::shared_ptr<const Texture2DArray>& texture);
    // The GL_TEXTURE_2D name, 0 for none.
    GLuint Bind(const std::shared_ptr<const Texture>& texture);

    void CollectUnused();
    size_t UploadCount() const { return uploads; }

private:
    template <typename T>
    struct Entry {
        std::weak_ptr<const T> source;
        GLuint name = 0;
        uint64_t revision = 0;
    };

    std::unordered_map<const Texture2DArray*, Entry<Texture2DArray>> arrays;
    std::unordered_map<const Texture*, Entry<Texture>> textures;
    size_t uploads = 0;
};

}  // namespace Engine::Gl
