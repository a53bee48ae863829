#pragma once

#include <cstdint>
#include <utility>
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
    // One write, kept small (16 bytes): the surface chunks' lists hold
    // thousands, and lists are kept for every chunk near the view.
    struct Write {
        enum class Kind : uint8_t {
            Block,       // the full write with its overwrite flag
            Replace,     // `data` only where the cell holds `replaced` (ore veins)
            Decoration,  // a plant: raw write, facing, offset and scale
            Facing,      // a block direction alone
        };
        // Local to the chunk the write lands in.
        uint16_t x = 0, y = 0, z = 0;
        Kind kind = Kind::Block;
        bool overwriteExisting = false;
        bool storePlacement = false;
        uint8_t block = static_cast<uint8_t>(BlockType::Air);
        uint8_t replacedBlock = static_cast<uint8_t>(BlockType::Uncalculated);
        int8_t facing = static_cast<int8_t>(Direction::Top);
        // Index into `placements` for a decoration that stores one.
        int32_t placement = -1;

        BlockType Data() const { return static_cast<BlockType>(block); }
        BlockType Replaced() const { return static_cast<BlockType>(replacedBlock); }
        Direction Facing() const { return static_cast<Direction>(facing); }
        // A value too wide for its byte is kept as Last, which every write refuses.
        void Data(BlockType type) { block = Narrow(type); }
        void Replaced(BlockType type) { replacedBlock = Narrow(type); }
        void Facing(Direction direction) {
            const auto value = static_cast<int32_t>(direction);
            facing = static_cast<int8_t>(
                value >= -128 && value <= 127 ? value : static_cast<int32_t>(Direction::Last));
        }

    private:
        static uint8_t Narrow(BlockType type) {
            const auto value = static_cast<int32_t>(type);
            return static_cast<uint8_t>(
                value >= 0 && value <= 255 ? value : static_cast<int32_t>(BlockType::Last));
        }
    };
    static_assert(sizeof(Write) == 16, "feature writes stay small");
    struct Placement {
        glm::vec3 offset{0.0f};
        float scale = 1.0f;
    };
    struct Herd {
        int32_t x, y, z;
        AnimalTypes animal;
        int32_t size;
    };
    // The writes landing in one chunk: writes[begin, end). `taken` once that
    // chunk has generated with them, and its writes were let go (begin ==
    // end).
    struct Target {
        ChunkPlace place;
        uint32_t begin = 0, end = 0;
        bool taken = false;
    };

    std::vector<Write> writes;
    std::vector<Target> targets;
    std::vector<Placement> placements;
    // Herds the chunk asks for itself (local to it).
    std::vector<Herd> herds;
    uint64_t lastUse = 0;
    // Every target has taken its writes, so they were let go; the targets
    // (which chunks it writes into) and the herds stay, so that a chunk it
    // never wrote into needs nothing worked out again. A list is worked out
    // afresh for a target that generates again once it took its writes.
    bool spent = false;

    const Target* TargetOf(ChunkPlace place) const {
        for (const Target& target : targets) {
            if (target.place == place) {
                return &target;
            }
        }
        return nullptr;
    }
    Target* TargetOf(ChunkPlace place) {
        return const_cast<Target*>(std::as_const(*this).TargetOf(place));
    }
    // Marks `target` taken and lets its writes go: a list of the surface
    // row waits long for its last target (a chunk below the rows streamed,
    // say), and the writes of those that generated would wait with it. The
    // placements go once every target has its writes.
    void Taken(Target& target) {
        target.taken = true;
        const uint32_t removed = target.end - target.begin;
        if (removed > 0) {
            std::vector<Write> kept;
            kept.reserve(writes.size() - removed);
            kept.insert(kept.end(), writes.begin(), writes.begin() + target.begin);
            kept.insert(kept.end(), writes.begin() + target.end, writes.end());
            writes.swap(kept);
            for (Target& other : targets) {
                if (other.begin >= target.end) {
                    other.begin -= removed;
                    other.end -= removed;
                }
            }
            target.end = target.begin;
        }
        for (const Target& other : targets) {
            if (!other.taken) {
                return;
            }
        }
        std::vector<Write>().swap(writes);
        std::vector<Placement>().swap(placements);
        spent = true;
    }
};

}  // namespace Delvemark::Generators
