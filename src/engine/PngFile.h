#pragma once

#include <filesystem>

#include "engine/Texture.h"

namespace Engine {

// Writes a picture as a PNG, through the crash-safe file writer. Row 0 of the
// texture is its bottom row, as GL reads pixels back; the file starts at the
// top, as viewers expect.
bool WritePng(const std::filesystem::path& path, const Texture& picture);

}  // namespace Engine
