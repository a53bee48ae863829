#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/WorldMap.h"
#include "world/BlockType.h"

namespace Delvemark::Content {
class GeneratedWorld;
}

namespace Delvemark::App {

// One column of a horizontal slice through the generated world.
struct SliceColumn {
    BlockType block = BlockType::Uncalculated;  // the block at the slice's height
    bool belowGround = false;                   // the height lies under the natural surface
    int32_t ores = 0;                           // ore blocks within 4 rows of the slice
};

// The blocks of every column of the size x size square whose first column is
// world (firstX, firstZ), at world height `depth`, after full generation:
// terrain, caves, ravines, ores, trees and structures. Every chunk that can
// carve or grow into the slice is generated first.
std::vector<SliceColumn> SampleSlice(Content::GeneratedWorld& world, int32_t firstX, int32_t firstZ,
                                     int32_t size, int32_t depth);

// Caves dark purple, ores in their colours, rock grey and tinted by how many
// ores lie within 4 rows above and below, water blue, with a legend.
MapImage RenderDepthMap(const std::vector<SliceColumn>& columns, int32_t size);

// The slice for the options (`depth` set), with the game's own generation.
std::optional<MapImage> RenderWorldDepthMap(const MapOptions& options, std::string& error);

}  // namespace Delvemark::App
