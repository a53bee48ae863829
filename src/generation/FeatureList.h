#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "generation/AnimalTypes.h"
#include "generation/ChunkKey.h"
#include "world/BlockType.h"
#include "world/Direction.h"

namespace Delvemark::Generators {

// Everything one chunk's decorator makes (plants, structures, trees, ore
// veins), as writes grouped by the chunk each lands in, in the order they
// were made. Every chunk takes the writes aimed at it from every chunk near
// enough, so a tree or vein that crosses a border is whole on both sides.
struct FeatureList {
    struct Write {
        enum class Kind : uint8_t {
            Block,       // the full write with its overwrite flag
            Replace,     // `data` only where the cell holds `replaced` (ore veins)
            Decoration,  // a plant: raw write, facing, offset and scale
            Facing,      // a block direction alone
        };
        Kind kind = Kind::Block;
        bool overwriteExisting = false;
        bool storePlacement = false;
        Direction direction = Direction::Top;
        // Local to the chunk the write lands in.
        int32_t x = 0, y = 0, z = 0;
        BlockType data = BlockType::Air;
        BlockType replaced = BlockType::Uncalculated;
        // Index into `placements` for a decoration that stores one.
        int32_t placement = -1;
    };
    struct Placement {
        glm::vec3 offset{0.0f};
        float scale = 1.0f;
    };
    struct Herd {
        int32_t x, y, z;
        AnimalTypes animal;
        int32_t size;
    };
    // The writes landing in one chunk: writes[begin, end).
    struct Target {
        ChunkPlace place;
        uint32_t begin = 0, end = 0;
    };

    std::vector<Write> writes;
    std::vector<Target> targets;
    std::vector<Placement> placements;
    // Herds the chunk asks for itself (local to it).
    std::vector<Herd> herds;
    uint64_t lastUse = 0;

    const Target* TargetOf(ChunkPlace place) const {
        for (const Target& target : targets) {
            if (target.place == place) {
                return &target;
            }
        }
        return nullptr;
    }
};

}  // namespace Delvemark::Generators
