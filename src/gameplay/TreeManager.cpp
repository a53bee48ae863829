/*
 * Turns saplings into trees after a random delay. Grow keeps only the cell and schedules GrowNow,
 * which looks the block up again because it may have changed during the wait. The tree generator
 * writes through a recorder that passes blocks on and collects the chunks they fall in, and those
 * chunks are then marked and queued for lighting. The delay and the generator draw from the same
 * random source, so the order of calls affects both.
 */
#include "gameplay/TreeManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "generation/ChunkBlockWriter.h"
#include "generation/TreeGenerator.h"
#include "world/BlockDatabase.h"
#include "world/BlockType.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

// Forwards a growing tree's writes to the chunks and notes which chunks they
// reached.
class RecordingWriter final : public Generators::BlockWriter {
public:
    // Holds the chunk by reference, so the chunk must outlive the writer.
    explicit RecordingWriter(Chunk& chunk) : chunk(chunk), through(chunk) {}

    const Generators::ChunkOrigin& Origin() const override { return through.Origin(); }
    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) override {
        return through.GetBlockType(x, y, z);
    }
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting, bool caveGeneration) override {
        // Noted without asking whether the block really changed, so a listed chunk may be
        // unaltered.
        Note(x, y, z);
        through.SetBlock(x, y, z, data, updateMesh, asPriority, overwriteExisting, caveGeneration);
    }
    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) override {
        through.SetBlockDirection(x, y, z, direction);
    }

    // Each chunk index appears once, however many blocks fall in that chunk.
    std::vector<Index> written;

private:
    void Note(int32_t x, int32_t y, int32_t z) {
        using BrennixFramework::BrenMaths;
        // Coordinates are relative to the sapling's chunk and may lie outside it. Flooring matters
        // for negative ones: in a chunk 16 wide, x = -1 belongs to the chunk before, while plain
        // integer division would give 0 and name the sapling's own chunk.
        const Index at(chunk.chunkIndex.x + BrenMaths::FloorDivide(x, chunk.Width()),
                       chunk.chunkIndex.y + BrenMaths::FloorDivide(y, chunk.Height()),
                       chunk.chunkIndex.z + BrenMaths::FloorDivide(z, chunk.Width()));
        if (std::find(written.begin(), written.end(), at) == written.end()) {
            written.push_back(at);
        }
    }

    Chunk& chunk;
    Generators::ChunkBlockWriter through;
};

}  // namespace

void TreeManager::Grow(const BlockInfo& info) {
    const WorldBlock cell = WorldBlock::Of(info);
    const double pick = random.NextDouble();
    // A pick of 0.5 with limits of 60 and 180 waits 120 seconds.
    const float delay = minGrowTime + static_cast<float>(pick) * (maxGrowTime - minGrowTime);
    pending++;
    Invoke(
        [this, cell] {
            // Counted down before the attempt, so the count also drops when no tree can grow.
            pending--;
            GrowNow(cell);
        },
        delay);
}

std::vector<Index> TreeManager::GrowNow(const WorldBlock& cell) {
    if (chunkManager == nullptr || trees == nullptr) {
        return {};
    }
    // The cell may no longer resolve to a block after the wait, in which case nothing grows.
    std::optional<BlockInfo> sapling = cell.Resolve(*chunkManager);
    if (!sapling) {
        return {};
    }
    const BlockType type = sapling->GetBlockTypeSimple();
    if (type != BlockType::OakSapling) {
        // Something else took the cell meanwhile (dug out, built over): no tree.
        if (BlockDatabase::Find(type).eventType == BlockEventType::Sapling) {
            // Reached only by a sapling kind that has no tree here; any other block ends the
            // growth quietly.
            Engine::Log::Error(
                fmt::format("No tree type set for this sapling! Type: {} Double "
                            "click this error and add the sapling to the switch "
                            "statement",
                            BlockTypeName(type)));
        }
        return {};
    }
    Chunk& chunk = *sapling->chunk;
    RecordingWriter writer(chunk);
    trees->Generate(sapling->index.x, sapling->index.y, sapling->index.z, writer, TreeType::Oak,
                    random);
    for (const Index& written : writer.written) {
        std::shared_ptr<Chunk> reached = chunkManager->GetChunk(Index(0, 0, 0), written);
        // The tree may have reached a chunk that is absent or removed. It is skipped here but
        // stays in the returned list.
        if (!reached || reached->IsRemoved()) {
            continue;
        }
        // Marking waits until the whole tree is written, so a chunk is queued at most once per
        // tree instead of once per block. A false result leaves it out of the queue.
        if (reached->pipeline.MarkEdited()) {
            chunkManager->AddToCalculateLightingQueue(*reached);
        }
    }
    return writer.written;
}

}  // namespace Delvemark
