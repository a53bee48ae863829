#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "world/Direction.h"

namespace Delvemark {

class Chunk;

// The chunks across a chunk's six faces, kept by the chunk table while the
// chunk is in it: every neighbour check and every read that steps over a
// border then costs one atomic load instead of a trip through the shared
// table and its lock. The table sets and clears the links under its write
// lock, always both directions of a pair together, so a link is there
// exactly while both chunks are in the table. Any thread reads them.
class ChunkNeighbourLinks {
public:
    // While false (the chunk is not, or no longer, in the table) the links
    // say nothing and a lookup goes through the table instead.
    bool Linked() const { return linked.load(std::memory_order_acquire); }
    std::shared_ptr<Chunk> Get(Direction direction) const {
        return links[Slot(direction)].load(std::memory_order_acquire);
    }

    // ---- the chunk table, under its write lock
    void Set(Direction direction, std::shared_ptr<Chunk> neighbour) {
        links[Slot(direction)].store(std::move(neighbour), std::memory_order_release);
    }
    void MarkLinked(bool value) { linked.store(value, std::memory_order_release); }

    static Direction Opposite(Direction direction) {
        // Faces come in pairs: Top/Bottom, Right/Left, Front/Back.
        return static_cast<Direction>(static_cast<int32_t>(direction) ^ 1);
    }

private:
    static size_t Slot(Direction direction) { return static_cast<size_t>(direction); }

    std::array<std::atomic<std::shared_ptr<Chunk>>, DirectionCount> links;
    std::atomic<bool> linked{false};
};

}  // namespace Delvemark
