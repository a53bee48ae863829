#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/Image.h"

namespace TestSupport {

// How many pixels of the box [x0, x1) × [y0, y1) are within 24 of the colour
// on every channel.
inline int PixelsNear(const Engine::Image& image, int x0, int y0, int x1, int y1, int r, int g,
                      int b) {
    int count = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const uint8_t* p = image.Pixel(x, y);
            count += std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
        }
    }
    return count;
}

}  // namespace TestSupport
