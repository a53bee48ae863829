#include "content/Underground.h"

namespace Delvemark::Content {

using Generators::CarverSettings;
using Generators::OreGenerator;

CarverSettings MakeCarverSettings() {
    CarverSettings settings;
    // Tunnels keep the defaults: one system in about one chunk of ten, most
    // with a cavern at their start.
    settings.cavernWidthCurve.keys = {{0.0f, 0.0f}, {0.7f, 0.35f}, {1.0f, 1.0f}};

    // Ravines start in the chunk rows up to the sea-level row, so a low chance
    // per chunk already gives one every few dozen chunk columns.
    settings.ravineSpawnChance = 98;
    // With the default of 2 the height factor 1 - 2 + 2e is negative half the
    // time, which empties whole steps and ends ravines early.
    settings.ravineHeightDeviation = 0.5f;
    settings.ravineWidthCurve.keys = {{0.0f, 0.0f}, {0.5f, 0.3f}, {1.0f, 1.0f}};
    return settings;
}

std::vector<OreGenerator> MakeOreGenerators() {
    // Heights are world heights: the sea is at 86, the highest ground at 97.
    // Rarer ores lie deeper and come in smaller veins.
    return {
        {BlockType::Gravel, BlockType::Stone, 6, 18.0f, 10, 85},
        {BlockType::Dirt, BlockType::Stone, 5, 16.0f, 40, 90},
        {BlockType::Coal, BlockType::Stone, 18, 10.0f, 5, 90},
        {BlockType::Iron, BlockType::Stone, 10, 7.0f, 5, 64},
        {BlockType::Gold, BlockType::Stone, 4, 6.0f, 4, 32},
        {BlockType::Diamond, BlockType::Stone, 2, 4.0f, 3, 16},
    };
}

}  // namespace Delvemark::Content
