#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "world/BlockType.h"
#include "world/Direction.h"

namespace Delvemark::Generators {

// A generation write aimed at a chunk that is not generated yet, with
// everything needed to make it later exactly as it would have been made on
// the generated chunk.
struct PendingWrite {
    enum class Kind : uint8_t {
        Block,             // the full write with its overwrite flag
        Replace,           // `data` only where the cell holds `replaced` (ore veins)
        Carve,             // a carver's Air with its guard
        RemoveDecoration,  // Air only where the cell holds a decoration
        Decoration,        // a plant: raw write, facing, offset and scale
        Facing,            // a block direction alone
    };
    Kind kind = Kind::Block;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    BlockType data = BlockType::Air;
    BlockType replaced = BlockType::Uncalculated;
    bool overwriteExisting = false;
    bool storePlacement = false;
    Direction direction = Direction::Top;
    glm::vec3 offset{0.0f};
    float scale = 0.0f;
};

// Generation writes waiting for their chunks, by chunk position (x and z in
// chunks across regions, y the chunk row). A chunk takes its list at the end
// of its own generation pass, so a neighbour's tree, vein or tunnel lands on
// it the same way whether that neighbour was generated before or after it.
// Memory only, like stray data; generation worker only.
class PendingWrites {
public:
    static uint64_t Key(int32_t chunkX, int32_t chunkY, int32_t chunkZ) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(chunkX)) & 0x1FFFFFu) |
               ((static_cast<uint64_t>(static_cast<uint32_t>(chunkY)) & 0x3FFFFFu) << 21) |
               ((static_cast<uint64_t>(static_cast<uint32_t>(chunkZ)) & 0x1FFFFFu) << 43);
    }

    void Add(uint64_t chunk, const PendingWrite& write) { lists[chunk].push_back(write); }
    // The chunk's writes in the order they were made; the list is gone afterwards.
    std::vector<PendingWrite> Take(uint64_t chunk) {
        std::vector<PendingWrite> taken;
        if (const auto found = lists.find(chunk); found != lists.end()) {
            taken = std::move(found->second);
            lists.erase(found);
        }
        return taken;
    }
    // A chunk whose blocks came from disk never takes them.
    void Drop(uint64_t chunk) { lists.erase(chunk); }
    size_t ChunkCount() const { return lists.size(); }
    size_t WriteCount(uint64_t chunk) const {
        const auto found = lists.find(chunk);
        return found == lists.end() ? 0 : found->second.size();
    }

private:
    std::unordered_map<uint64_t, std::vector<PendingWrite>> lists;
};

}  // namespace Delvemark::Generators
