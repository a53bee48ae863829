/*
 * Encodes a texture as a four-channel PNG in memory, then hands the finished bytes to an atomic
 * file write. The rows are reversed first, since the encoder expects the top row first. A failed
 * encoding leaves an existing file at the path untouched.
 */
#include "engine/PngFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Private to this file, so another user of the writer cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace Engine {
namespace {

// The context is the vector given to the encoder; appending keeps the output in order however many
// pieces arrive.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const Texture& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) {
        Log::Error("Writing the picture " + path.string() + " failed: it is empty");
        return false;
    }
    const int width = picture.Width();
    const int height = picture.Height();
    const int rowBytes = width * 4;
    const auto* pixels = reinterpret_cast<const uint8_t*>(picture.Pixels().data());
    // Widened before multiplying, so the product is not computed in int.
    std::vector<uint8_t> topDown(static_cast<size_t>(rowBytes) * height);
    for (int row = 0; row < height; row++) {
        // With a height of 3, output row 0 copies source row 2.
        const uint8_t* source = pixels + static_cast<size_t>(height - 1 - row) * rowBytes;
        std::copy(source, source + rowBytes,
                  topDown.begin() + static_cast<ptrdiff_t>(row) * rowBytes);
    }
    std::vector<uint8_t> encoded;
    // The stride equals rowBytes because the rows are packed without padding.
    if (stbi_write_png_to_func(AppendBytes, &encoded, width, height, 4, topDown.data(), rowBytes) ==
        0) {
        Log::Error("Writing the picture " + path.string() + " failed: encoding the PNG");
        return false;
    }
    return FileSystem::WriteFileAtomically(path, encoded);
}

}  // namespace Engine
