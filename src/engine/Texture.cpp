/*
 * Allocates filled texel storage for textures and texture arrays, and converts a texture to image
 * bytes.
 */
#include "engine/Texture.h"

#include <algorithm>

namespace Engine {

// Negative sizes become 0, giving no texels. The pixel count must use this->width, the clamped
// member, since plain width is the parameter.
Texture::Texture(int width, int height, Color32 fill)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      pixels(static_cast<size_t>(this->width) * this->height, fill) {}

Image Texture::ToImage() const {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // Flips the rows: at height 4, image row 0 reads texture row 3.
            const Color32 texel = GetPixel(x, height - 1 - y);
            uint8_t* out = image.pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            out[0] = texel.r;
            out[1] = texel.g;
            out[2] = texel.b;
            out[3] = texel.a;
        }
    }
    return image;
}

// The same clamping applies to the layer count.
Texture2DArray::Texture2DArray(int width, int height, int layerCount, Color32 fill)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      layerCount(std::max(layerCount, 0)),
      pixels(static_cast<size_t>(this->width) * this->height * this->layerCount, fill) {}

}  // namespace Engine
