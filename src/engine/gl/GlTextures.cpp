/*
 * Keeps a GL texture for each engine texture, found by the source's address, and refreshes it at
 * bind time. Both Bind overloads go through BindCached, which calls the matching upload function
 * only when the source or its revision differs from the entry. Entries hold weak pointers, so the
 * cache keeps no engine texture alive, and CollectUnused deletes the GL copies left behind.
 * Binding affects the active texture unit, so the caller selects that first.
 */
#include "engine/gl/GlTextures.h"

#include <algorithm>

namespace Engine::Gl {
namespace {

// A mipmap filter on a texture that has only level 0 makes it incomplete in GL, so the choice must
// follow whether mipmaps were really generated. Point filtering with mipmaps takes the nearest
// texel in a level but blends between two levels.
GLint MinFilter(TextureFilter filter, bool mipmaps) {
    if (filter == TextureFilter::Point) {
        return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
    }
    return mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
}

GLint MagFilter(TextureFilter filter) {
    return filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
}

void UploadArray(GLuint name, const Texture2DArray& texture) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    // Rows are read with no padding between them. This is context state and stays set after the
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, texture.Width(), texture.Height(),
                 texture.LayerCount(), 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.Pixels().data());
    // Mipmaps keep distant pixel art from shimmering; the magnified texels
    // stay sharp squares.
    const bool mipmaps = texture.generateMipmaps;
    // The smaller levels are computed from level 0, so this has to follow each upload of it.
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, MinFilter(texture.filter, mipmaps));
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, MagFilter(texture.filter));
    // Repeat, so the water texture can slide by its offsets.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void UploadTexture(GLuint name, const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(texture.filter, false));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, MagFilter(texture.filter));
    // Clamping keeps linear filtering at a border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Shared by both kinds: find or make the entry, re-upload when the source
// moved on or when the address now belongs to a different texture.
template <typename T, typename Map, typename Upload>
GLuint BindCached(Map& map, const std::shared_ptr<const T>& texture, size_t& uploads,
                  Upload upload) {
    // Returns before the map is touched, so null and empty textures leave no entry.
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        return 0;
    }
    auto& entry = map[texture.get()];
    // An expired source locks to null, which cannot equal the texture checked above. A new entry,
    // or one left by a freed texture at this address, is therefore uploaded even if the revisions
    // happen to agree.
    const bool sameSource = entry.source.lock() == texture;
    if (entry.name == 0) {
        glGenTextures(1, &entry.name);
    }
    // An entry at revision 3 is reused while the texture stays at 3 and uploaded once more when it
    // reads 4. The GL name stays the same.
    if (!sameSource || entry.revision != texture->revision) {
        upload(entry.name, *texture);
        entry.source = texture;
        entry.revision = texture->revision;
        uploads++;
    }
    return entry.name;
}

}  // namespace

GlTextures::~GlTextures() {
    for (auto& [key, entry] : arrays) {
        glDeleteTextures(1, &entry.name);
    }
    for (auto& [key, entry] : textures) {
        glDeleteTextures(1, &entry.name);
    }
}

GLuint GlTextures::Bind(const std::shared_ptr<const Texture2DArray>& texture) {
    GLuint name = BindCached<Texture2DArray>(arrays, texture, uploads, UploadArray);
    // On a cache hit nothing has been bound yet, so this is what selects the texture. With name 0
    // it clears the binding.
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    return name;
}

GLuint GlTextures::Bind(const std::shared_ptr<const Texture>& texture) {
    GLuint name = BindCached<Texture>(textures, texture, uploads, UploadTexture);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

namespace {

template <typename Map>
void DropExpired(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.source.expired()) {
            // The entry holds the only record of the GL name, so it is deleted before the erase.
            glDeleteTextures(1, &it->second.name);
            // Erasing invalidates this iterator, so the loop goes on from the one returned and
            // steps forward only in the other branch.
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void GlTextures::CollectUnused() {
    DropExpired(arrays);
    DropExpired(textures);
}

}  // namespace Engine::Gl
