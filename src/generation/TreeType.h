#pragma once

#include <cstdint>

namespace Delvemark {

// The kind of tree a biome grows.
enum class TreeType : int32_t {
    None = 0,
    Oak = 1,
    Pine = 2,
    Birch = 3,
    African = 4,
    Spruce = 5,
    Cactus = 6,
    Reed = 7,
    Last = 8,
};

}  // namespace Delvemark
