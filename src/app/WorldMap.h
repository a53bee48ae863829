#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "generation/BiomeType.h"

namespace Delvemark::Generators {
class GenerationContext;
}

namespace Delvemark::App {

// What a map shows. Further views (say, a horizontal slice at some depth)
// add their own fields and a sampler beside SampleColumns.
struct MapOptions {
    int32_t seed = 0;
    int32_t centreX = 0;
    int32_t centreZ = 0;
    int32_t size = 256;  // columns along each side
    std::string out;
    // When set, a horizontal slice at this world height (DepthMap.h) instead of the biomes.
    std::optional<int32_t> depth;
};

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// An RGB picture, row by row from its top (the lowest z) down.
struct MapImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // 3 bytes per pixel

    Rgb At(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, Rgb colour);
};

// One world column as the terrain pass sees it.
struct MapColumn {
    Biomes::BiomeType biome = Biomes::BiomeType::Ocean;
    double groundHeight = 0.0;
};

// The legend colour of each biome.
Rgb BiomeMapColour(Biomes::BiomeType type);

// Biome and smoothed ground height of every column of the size x size square
// whose first column is world (firstX, firstZ), computed chunk by chunk on the
// game's own chunk grid, exactly as the terrain pass computes them. Row-major,
// x fastest.
std::vector<MapColumn> SampleColumns(Generators::GenerationContext& context, int32_t firstX,
                                     int32_t firstZ, int32_t size);

// The map square (biome colours shaded by ground height, water darker with
// depth) with the legend of all biomes to its right.
MapImage RenderBiomeMap(const std::vector<MapColumn>& columns, int32_t size, int32_t seaLevel);

// The legend panel at `left`: one swatch and name per entry, top down.
struct LegendEntry {
    std::string name;
    Rgb colour;
};
void DrawLegend(MapImage& image, int32_t left, const std::vector<LegendEntry>& entries);
// Height of a picture whose map square is `size` and whose legend has `entries` rows.
int32_t PictureHeight(int32_t size, int32_t entries);
constexpr int32_t MapLegendWidth = 220;

// The whole picture for the options, with the game's own biomes and stack. No
// image, with the reason, when the world cannot be generated.
std::optional<MapImage> RenderWorldMap(const MapOptions& options, std::string& error);

// Written through a temporary file, so a failed write leaves no half picture.
bool WritePng(const MapImage& image, const std::filesystem::path& path);

}  // namespace Delvemark::App
