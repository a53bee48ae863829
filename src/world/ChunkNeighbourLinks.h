#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "world/Direction.h"

namespace Delvemark {

class Chunk;

// The chunks across a chunk's six faces, kept by the chunk table while the
// chunk is in it: every neighbour check and every read that steps over a
// border then costs one short lock of this chunk's own instead of a trip
// through the shared table and its lock, which every thread contends for.
// The table sets and clears the links under its write lock, always both
// directions of a pair together, so a link is there exactly while both
// chunks are in the table. Any thread reads them.
class ChunkNeighbourLinks {
public:
    // False while the chunk is not (or no longer) in the table: the links
    // say nothing then and the caller looks in the table instead.
    bool TryGet(Direction direction, std::shared_ptr<Chunk>& neighbour) const {
        std::lock_guard guard(lock);
        if (!linked) {
            return false;
        }
        neighbour = links[Slot(direction)];
        return true;
    }

    // True exactly while the chunk is in the table.
    bool IsLinked() const {
        std::lock_guard guard(lock);
        return linked;
    }

    // ---- the chunk table, under its write lock
    void Set(Direction direction, std::shared_ptr<Chunk> neighbour) {
        std::lock_guard guard(lock);
        links[Slot(direction)] = std::move(neighbour);
    }
    void MarkLinked() {
        std::lock_guard guard(lock);
        linked = true;
    }
    // Unlinked, with every link dropped; gives back what it held so the
    // neighbours can drop their links to this chunk.
    std::array<std::shared_ptr<Chunk>, DirectionCount> Unlink() {
        std::lock_guard guard(lock);
        linked = false;
        std::array<std::shared_ptr<Chunk>, DirectionCount> held;
        held.swap(links);
        return held;
    }

    static Direction Opposite(Direction direction) {
        // Faces come in pairs: Top/Bottom, Right/Left, Front/Back.
        return static_cast<Direction>(static_cast<int32_t>(direction) ^ 1);
    }

private:
    static size_t Slot(Direction direction) { return static_cast<size_t>(direction); }

    // A plain mutex, not std::atomic<std::shared_ptr>: this standard
    // library's load gives its internal lock back with relaxed order, and
    // ThreadSanitizer reports its read against a concurrent store.
    mutable std::mutex lock;
    std::array<std::shared_ptr<Chunk>, DirectionCount> links;
    bool linked = false;
};

}  // namespace Delvemark
