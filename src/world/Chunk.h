#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "world/BlockType.h"
#include "world/ChunkNeighbourLinks.h"
#include "world/ChunkPipeline.h"
#include "world/ChunkPipelineState.h"
#include "world/ChunkServices.h"
#include "world/ChunkWrites.h"
#include "world/Direction.h"
#include "world/HeightMapData.h"
#include "world/Index.h"
#include "world/MeshBuilderPool.h"

namespace Delvemark {

namespace Biomes {
class Biome;
}

class Block;
class ChunkManager;
class ChunkMeshManager;
class ColumnChunks;
class PlayerPresence;

// One W x H x W box of the world: its per-block data, its place in the world,
// the flags that carry it through the pipeline (generate -> light -> mesh data
// -> build) and the logic that makes a write at any coordinate land in the
// right chunk or be kept for a chunk that does not exist yet.
//
// The chunk is pure data and logic and runs headless; its engine objects live
// in sceneSide (main thread only). Chunks are held in shared ownership by the
// manager's table, its queues and the workers, so a chunk stays alive while
// anything still holds it. Create chunks with ChunkManager::SpawnChunk.
//
// Storage: each cell costs 6 bytes (16-bit type, 8-bit direction, 8-bit light,
// 16-bit state); decoration placements are kept sparsely. Cells are read and
// written as relaxed atomics because the main thread writes while workers read.
// Values that do not fit a cell are refused and logged, never wrapped.
//
// Cell (x, y, z) lives at raw index x + z * W + y * W * W.
class Chunk : public std::enable_shared_from_this<Chunk> {
public:
    explicit Chunk(ChunkManager& manager);
    ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    // ---- place in the world (set by Initialise, constant afterwards)
    Index chunkIndex;
    Index regionIndex;
    int32_t indexX = 0;
    int32_t indexY = 0;
    int32_t indexZ = 0;
    // The chunks next to this one while it is in the manager's table.
    ChunkNeighbourLinks neighbourLinks;

    // ---- pipeline state, shared by all threads
    // Queue priority, 0 most urgent: set by whoever queues or re-prioritises
    // the chunk (any thread).
    std::atomic<int32_t> spawnPriority{0};
    // Where the chunk stands in the pipeline; changed only through its transitions.
    ChunkPipelineState pipeline;
    // Highest local row known to hold a block plus one, capped at H - 1; only raised.
    std::atomic<int32_t> maxBlockHeight{0};
    // The builder lent to the chunk; set and cleared only under the pool's lending lock.
    std::atomic<ChunkMeshManager*> meshBuilder{nullptr};

    // Biome of every column, x + z * W; written by terrain generation.
    std::vector<Biomes::Biome*> biomeData;

    // Herds of animals that belong to this chunk (added on the generation
    // worker when a saved chunk loads; used on the main thread).
    void AddHerd(std::shared_ptr<ChunkHerd> herd);
    std::vector<std::shared_ptr<ChunkHerd>> Herds() const;

    // Engine objects of the chunk; none when headless. Main thread only.
    std::unique_ptr<ChunkSceneSide> sceneSide;

    // ---- creation and removal
    // Stores the indices, allocates the cells, enters the manager's table and
    // queues the chunk for generation.
    void Initialise(const Index& regionIndex, const Index& chunkIndex, int32_t spawnPriority);
    void FlagToRemove();
    void FinishedFading();
    std::string ToString() const;
    // True once the chunk left the manager's table; it takes no more work.
    bool IsRemoved() const { return pipeline.IsRemoved(); }

    ChunkManager& Manager() const { return manager; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t SquaredWidth() const { return squaredWidth; }
    int32_t BlockCount() const { return blockCount; }
    // Bytes of the per-cell arrays: block, direction, light and state.
    size_t CellBytes() const {
        return static_cast<size_t>(blockCount) *
               (sizeof(uint16_t) + sizeof(int8_t) + sizeof(uint8_t) + sizeof(int16_t));
    }
    bool Contains(int32_t x, int32_t y, int32_t z) const {
        return x >= 0 && x < width && y >= 0 && y < height && z >= 0 && z < width;
    }

    // ---- reading blocks (out-of-range coordinates follow into neighbours)
    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) const;
    BlockType GetBlockType(const Index& index) const;
    // Definition of the type; anything outside 0...LastRealBlockType reads as definition 0.
    const Block& GetBlock(int32_t x, int32_t y, int32_t z) const;
    const Block& GetBlock(const Index& index) const;

    // In this chunk only; coordinates must lie inside.
    BlockType GetBlockTypeSimple(int32_t rawIndex) const {
        return static_cast<BlockType>(
            std::atomic_ref<uint16_t>(blocks[static_cast<size_t>(rawIndex)])
                .load(std::memory_order_relaxed));
    }
    BlockType GetBlockTypeSimple(int32_t x, int32_t y, int32_t z) const {
        return GetBlockTypeSimple(ConvertBlockIndex(x, y, z));
    }
    BlockType GetBlockTypeSimple(const Index& index) const {
        return GetBlockTypeSimple(index.x, index.y, index.z);
    }

    int32_t ConvertBlockIndex(int32_t x, int32_t y, int32_t z) const {
        return x + z * width + y * squaredWidth;
    }
    Index ConvertBlockIndex(int32_t rawIndex) const;
    static int32_t ConvertBlockIndex(int32_t x, int32_t y, int32_t z, int32_t chunkWidth) {
        return x + z * chunkWidth + y * chunkWidth * chunkWidth;
    }

    // ---- writing blocks (ChunkWrites holds the writes with side effects)
    // The full write: forwarding, stray fallback, height record, light objects,
    // re-light and re-mesh.
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting, bool caveGeneration) {
        ChunkWrites::SetBlock(*this, x, y, z, data, updateMesh, asPriority, overwriteExisting,
                              caveGeneration);
    }
    void SetBlock(const Index& index, BlockType data, bool updateMesh) {
        SetBlock(index.x, index.y, index.z, data, updateMesh, false, false, false);
    }
    void SetBlock(const Index& index, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting) {
        SetBlock(index.x, index.y, index.z, data, updateMesh, asPriority, overwriteExisting, false);
    }
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data) {  // overwrites
        SetBlock(x, y, z, data, false, false, true, false);
    }
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool overwriteExisting) {
        SetBlock(x, y, z, data, false, false, overwriteExisting, false);
    }
    // In-chunk write with the light-object side effects (also the chunk loader's).
    void SetBlockSimple(int32_t rawIndex, BlockType data, bool overwriteExisting) {
        ChunkWrites::SetBlockSimple(*this, rawIndex, data, overwriteExisting);
    }
    // In-chunk write without side effects; without overwrite only into Uncalculated cells.
    // The generators' hot path, so it stays inline.
    void SetBlockRaw(int32_t x, int32_t y, int32_t z, BlockType data, bool overwriteExisting) {
        if (!IsRealBlockType(static_cast<int32_t>(data)) || !Contains(x, y, z)) [[unlikely]] {
            RefuseRawWrite(data);
            return;
        }
        const int32_t raw = ConvertBlockIndex(x, y, z);
        if (overwriteExisting || GetBlockTypeSimple(raw) == BlockType::Uncalculated) {
            StoreType(raw, data);
        }
    }
    // In-chunk, unconditional, no side effects.
    void SetBlockRawNoLight(int32_t rawIndex, BlockType data) {
        if (!IsRealBlockType(static_cast<int32_t>(data)) || rawIndex < 0 || rawIndex >= blockCount)
            [[unlikely]] {
            RefuseRawWrite(data);
            return;
        }
        StoreType(rawIndex, data);
    }
    void SetBlockRawNoLight(const Index& index, BlockType data);
    void SetBlockForStructure(int32_t rawIndex, const Index& offset, int32_t floorLength,
                              BlockType data) {
        ChunkWrites::SetBlockForStructure(*this, rawIndex, offset, floorLength, data);
    }

    // ---- per-block data
    // May leave the chunk; kept as stray data when the target does not exist.
    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) {
        ChunkWrites::SetBlockDirection(*this, x, y, z, direction);
    }
    void SetBlockDirectionSimple(int32_t x, int32_t y, int32_t z, Direction direction);
    void SetBlockDirectionSimple(const Index& index, Direction direction);
    void SetBlockDirectionSimple(int32_t rawIndex, Direction direction);
    Direction GetBlockDirection(int32_t x, int32_t y, int32_t z) const;
    Direction GetBlockDirection(const Index& index) const;
    Direction GetBlockDirection(int32_t rawIndex) const;
    void SetDirectionForStructure(int32_t rawIndex, const Index& offset, Direction direction,
                                  int32_t floorLength);
    void SetDecorationOffsetAndScale(int32_t x, int32_t y, int32_t z, const glm::vec3& offset,
                                     float scale);
    glm::vec4 GetDecorationOffsetAndScale(int32_t x, int32_t y, int32_t z) const;
    void SetBlockState(int32_t x, int32_t y, int32_t z, int32_t state);
    int32_t GetBlockState(int32_t x, int32_t y, int32_t z) const;

    // Light level of a cell, 0...MaxLight (lighting worker writes, mesh worker reads).
    int32_t GetLightValue(int32_t rawIndex) const {
        return std::atomic_ref<uint8_t>(lightValues[static_cast<size_t>(rawIndex)])
            .load(std::memory_order_relaxed);
    }
    int32_t GetLightValue(int32_t x, int32_t y, int32_t z) const {
        return GetLightValue(ConvertBlockIndex(x, y, z));
    }
    void SetLightValue(int32_t rawIndex, int32_t light);
    void SetLightValue(int32_t x, int32_t y, int32_t z, int32_t light) {
        SetLightValue(ConvertBlockIndex(x, y, z), light);
    }
    glm::vec2 GetLightIntensityAtPosition(int32_t x, int32_t y, int32_t z) const;
    Biomes::Biome* GetBiome(int32_t x, int32_t z) const;

    // ---- neighbours and positions
    std::shared_ptr<Chunk> GetNeighbourChunk(Direction direction) const;
    Index PositionToBlockIndex(const glm::vec3& position) const;
    // Moves 0.05 against the surface normal first, into the block owning the face.
    Index PositionToBlockIndex(const glm::vec3& position, const glm::vec3& normal) const;
    glm::vec3 BlockIndexToPosition(const Index& index) const;
    glm::vec3 BlockIndexToPosition(int32_t x, int32_t y, int32_t z) const;

    // ---- queries
    bool CheckForAir(const Index& index) const;
    bool CheckForWater(const Index& index) const;
    bool CheckForBlockType(const Index& index, BlockType blockType, glm::vec3& offset) const;
    // World y of the column's ground (cached in the column's height record), -1 for none.
    int32_t GetGroundPosition(int32_t x, int32_t z);
    // The same, for a pass over many columns: `column` keeps the chunks
    // above and below that the first columns looked up.
    int32_t GetGroundPosition(int32_t x, int32_t z, ColumnChunks& column);
    int32_t CalculateGroundPosition(int32_t x, int32_t z) const;
    glm::vec4 GetTopBlockColor(int32_t x, int32_t z);
    int32_t UnderwaterPosition(int32_t x, int32_t z) const;
    std::optional<Index> TryFindDryLand();

    // ---- pipeline steps (ChunkPipeline holds them; see there for threads)
    bool GenerateBlocks() { return ChunkPipeline::GenerateBlocks(*this); }
    bool TryLoadBlockData() { return ChunkPipeline::TryLoadBlockData(*this); }
    void CalculateHeightMap();
    // Some cell holds more than air (or nothing yet).
    bool HoldsBlocks() const;
    bool ReadyToLight() const { return ChunkPipeline::ReadyToLight(*this); }
    bool CalculateLighting() { return ChunkPipeline::CalculateLighting(*this); }
    bool ReadyToCalculate() { return ChunkPipeline::ReadyToCalculate(*this); }
    bool CalculateMesh() { return ChunkPipeline::CalculateMesh(*this); }
    bool CustomUpdate() { return ChunkPipeline::CustomUpdate(*this); }
    bool RebuildMesh(bool instantly, bool secondIteration) {
        return ChunkPipeline::RebuildMesh(*this, instantly, secondIteration);
    }
    void RebuildMeshInstantly(int32_t yPositionChanged, bool secondIteration) {
        ChunkPipeline::RebuildMeshInstantly(*this, yPositionChanged, secondIteration);
    }
    void GetInstantBuilder(int32_t yPositionChanged) {
        ChunkPipeline::GetInstantBuilder(*this, yPositionChanged);
    }
    // Gives the lent builder back and detaches both sides (takes ChunkBuilderThreadLock).
    void ClearMeshBuilderData() { MeshBuilderPool::GiveBack(*this); }
    void FreeMeshBuilder() { MeshBuilderPool::FreeMeshBuilder(*this); }  // caller holds the lock
    void SetRebuildFlags() { pipeline.MarkNeedsRebuild(); }
    // The ground heights of this chunk's column, shared by the chunks stacked in it.
    HeightMapData& ColumnHeights() const { return *heightMap; }
    // Raises maxBlockHeight to min(value, H - 1); smaller values are ignored.
    void MaxBlockHeight(int32_t value);

    // Held by a worker while it runs a work item on the chunk; removal waits
    // (reports "try again") while it is taken.
    std::mutex workerLock;

    // Heap bytes held by this chunk's cells and side tables.
    size_t MemoryUsage() const;

private:
    // The highest non-empty cell of column x,z from the terrain's top down, -1 for none.
    int32_t GroundBelowTop(int32_t x, int32_t z, ColumnChunks& column) const;
    // Logs a refused value (a type outside 0...LastRealBlockType); out-of-range cells are ignored.
    static void RefuseRawWrite(BlockType data) { ChunkWrites::RefuseBadBlock(data); }
    void StoreType(int32_t rawIndex, BlockType data) {
        std::atomic_ref<uint16_t>(blocks[static_cast<size_t>(rawIndex)])
            .store(static_cast<uint16_t>(data), std::memory_order_relaxed);
    }
    void StoreDirection(int32_t rawIndex, Direction direction) {
        std::atomic_ref<int8_t>(blockDirections[static_cast<size_t>(rawIndex)])
            .store(static_cast<int8_t>(direction), std::memory_order_relaxed);
    }

    ChunkManager& manager;
    int32_t width = 0;
    int32_t height = 0;
    int32_t squaredWidth = 0;
    int32_t blockCount = 0;
    std::shared_ptr<HeightMapData> heightMap;  // this chunk's column record

    std::unique_ptr<uint16_t[]> blocks;
    std::unique_ptr<int8_t[]> blockDirections;
    std::unique_ptr<uint8_t[]> lightValues;
    std::unique_ptr<int16_t[]> blockState;
    // Decoration placements are rare (a few per surface column at most), so
    // they are kept by raw index instead of 16 bytes in every cell.
    mutable std::shared_mutex offsetsLock;
    std::unordered_map<int32_t, glm::vec4> offsetsAndScale;

    mutable std::mutex herdsLock;
    std::vector<std::shared_ptr<ChunkHerd>> herds;
};

}  // namespace Delvemark
