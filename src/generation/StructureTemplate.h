#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "world/BlockType.h"

namespace Delvemark::StructureBuilding {

// One building as stored among the resources: its floor length and two
// run-length codes over the block index of the chunk it was laid out in
// (index i = x + z * width + y * width * width).
struct StructureTemplate {
    int32_t floorLength = 0;
    // (run length, BlockType) pairs; a type below 2 is a gap that writes nothing.
    std::vector<int32_t> blockSection;
    // (run length, Direction) pairs; a direction below 2 is a gap that sets nothing.
    std::vector<int32_t> directionSection;
};

// The space a template's runs are laid out in: the width of the chunk the
// runs index, and the most layers a template may have.
struct TemplateLayout {
    int32_t width = 16;
    int32_t height = 32;
};

// The binary template file: three little-endian int32 (floor length F, block
// count B, direction count D), then B and D int32 of runs. Templates come
// from outside the program, so reading checks every field and every run.
class StructureTemplateFormat {
public:
    static constexpr int32_t HeaderBytes = 12;
    static constexpr int32_t FirstBlockType = 2;  // CheckNeighbour
    static constexpr int32_t LastBlockType = LastRealBlockType;
    static constexpr int32_t FirstDirection = 2;  // Right
    static constexpr int32_t LastDirection = 5;   // Back

    // The template, or nothing with the step that failed in `failure`.
    static std::optional<StructureTemplate> Read(std::span<const uint8_t> bytes,
                                                 const TemplateLayout& layout,
                                                 std::string& failure);
    static std::vector<uint8_t> Write(const StructureTemplate& structure);
};

}  // namespace Delvemark::StructureBuilding
