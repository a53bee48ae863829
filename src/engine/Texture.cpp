#include "engine/Texture.h"

#include <algorithm>

namespace Engine {

Texture::Texture(int width, int height, Color32 fill)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      pixels(static_cast<size_t>(this->width) * this->height, fill) {}

Texture2DArray::Texture2DArray(int width, int height, int layerCount, Color32 fill)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      layerCount(std::max(layerCount, 0)),
      pixels(static_cast<size_t>(this->width) * this->height * this->layerCount, fill) {}

}  // namespace Engine
