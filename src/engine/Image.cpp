/*
 * Builds, flips and stores RGBA images held as one tightly packed buffer, four bytes per pixel.
 * WritePng encodes into memory before it touches the file system, so a failed encoding leaves an
 * existing file as it was. ReadPng takes the opposite path, whole file first and then decoding,
 * and turns every PNG into four channels. Both log a failure and show it in their return value.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace Engine {

uint8_t ToByte(float channel) {
    // Written as a negation so that NaN also gives 0, since every comparison with NaN is false.
    if (!(channel > 0.0f)) {
        return 0;
    }
    // Halves round up here: 0.5 becomes 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

Image Image::Filled(int width, int height, const Color& color) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    // Negative sizes were clamped to zero, which gives an empty buffer. Widening before the
    // multiplication keeps large sizes from overflowing int.
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        std::memcpy(image.pixels.data() + i, rgba, 4);
    }
    return image;
}

void Image::FlipVertically() {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    // The two indices meet in the middle: height 5 swaps rows 0 and 4, then 1 and 3, and leaves
    // row 2. Height 0 starts with bottom at -1, so nothing is touched.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels.data() + static_cast<size_t>(top) * rowBytes;
        uint8_t* b = pixels.data() + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

bool WritePng(const Image& image, const std::filesystem::path& path) {
    // Size and pixels are public and can disagree, and the encoder trusts the size, so a mismatch
    // would make it read past the buffer.
    if (image.IsEmpty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error(fmt::format("Failed to save {}: the image is empty", path.string()));
        return false;
    }
    std::vector<uint8_t> encoded;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (stbi_write_png_to_func(append, &encoded, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0) {
        Log::Error(fmt::format("Failed to save {}: encoding the PNG", path.string()));
        return false;
    }
    return FileSystem::WriteFileAtomically(path, encoded);
}

std::optional<Image> ReadPng(const std::filesystem::path& path) {
    auto bytes = FileSystem::ReadFile(path);
    if (!bytes) {
        Log::Warning(fmt::format("Failed to read image {}: no such file", path.string()));
        return std::nullopt;
    }
    // The decoder takes the length as an int.
    if (bytes->size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::Warning(fmt::format("Failed to read image {}: the file is too large", path.string()));
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 forces RGBA output, which the copy below relies on; `channels` only receives the
    // file's own count.
    stbi_uc* decoded = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width,
                                             &height, &channels, 4);
    if (!decoded) {
        Log::Warning(
            fmt::format("Failed to read image {}: {}", path.string(), stbi_failure_reason()));
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(decoded, decoded + static_cast<size_t>(width) * height * 4);
    stbi_image_free(decoded);
    return image;
}

}  // namespace Engine
