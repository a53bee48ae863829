#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/Color.h"

namespace Engine {

// An RGBA image, 8 bits per channel, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    static Image Filled(int width, int height, const Color& color);
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Channels of the pixel at (x, y), (0, 0) being the top left.
    const uint8_t* Pixel(int x, int y) const {
        return pixels.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    void FlipVertically();
};

// A colour channel (0..1) as a byte, rounded; out-of-range values clamp.
uint8_t ToByte(float channel);

// Writes through the crash-safe file writer; failures are logged.
bool WritePng(const Image& image, const std::filesystem::path& path);
// No value (and a warning) when the file is missing or not an image.
std::optional<Image> ReadPng(const std::filesystem::path& path);

}  // namespace Engine
