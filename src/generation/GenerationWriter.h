#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "generation/BlockWriter.h"
#include "generation/CarveCounters.h"
#include "generation/PendingWrites.h"
#include "world/GenerationScope.h"
#include "world/Index.h"

namespace Delvemark {
class Chunk;
class HeightMapData;
}  // namespace Delvemark

namespace Delvemark::Generators {

class TerrainPrediction;

// The writes of one chunk's generation pass (carving, ores, trees,
// structures, decorations). Coordinates are local to the chunk being
// generated and go straight to the chunk that holds them (one lookup per
// neighbour and pass):
//
// - the chunk being generated takes every write;
// - a chunk that is missing, removed or not generated yet gets it later: as a
//   pending write, made at the end of that chunk's own pass exactly as it
//   would have been made on it now (with `pending`; above the terrain, and
//   without `pending`, as the chunk manager's stray data);
// - a chunk whose blocks came from disk or were edited in play drops it, so
//   caves and trees never cut through what the player saved or built;
// - any other chunk takes it, and Finish queues that chunk (and the chunks
//   next to its changed border cells) for light once, so nothing written
//   into an already shown chunk stays invisible or without colliders.
//
// With `prediction`, carvers judge the sea, the beaches and the ground from
// the terrain as the seed makes it rather than from the chunks loaded so far.
//
// Generation worker only; one writer per pass.
class GenerationWriter final : public BlockWriter {
public:
    // `terrainTop` is seaLevel + maxTerrainHeight, where ground searches start.
    GenerationWriter(Chunk& chunk, int32_t terrainTop, PendingWrites* pending = nullptr,
                     TerrainPrediction* prediction = nullptr);
    GenerationWriter(const GenerationWriter&) = delete;
    GenerationWriter& operator=(const GenerationWriter&) = delete;

    const ChunkOrigin& Origin() const override { return origin; }
    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) override;
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting, bool caveGeneration) override;
    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) override;
    void ReplaceBlock(int32_t x, int32_t y, int32_t z, BlockType from, BlockType to) override;
    bool StopsCarving(int32_t x, int32_t y, int32_t z) override;

    // A plant or small decoration: the raw write with its facing and, when
    // `storePlacement`, its offset and scale.
    void PlaceDecoration(int32_t x, int32_t y, int32_t z, BlockType kind, Direction direction,
                         const glm::vec3& offset, float scale, bool storePlacement);

    // Makes the writes neighbours left for this chunk, in their order.
    void ApplyPending(const std::vector<PendingWrite>& writes);
    // The carvers forget the ground heights of the columns they changed once
    // they are done, so that what comes next looks the ground up again.
    void ForgetCarvedGround();
    // Queues the other chunks this pass changed for light, each once, and
    // forgets what waits for neighbours that no longer generate (their blocks
    // came from disk).
    void Finish();
    // The chunk's key among the pending writes.
    uint64_t ChunkKey() const { return PendingWrites::Key(chunkX, origin.chunkRow, chunkZ); }

    Chunk& chunk;
    CarveCounters counters;

private:
    // Where a chunk-local cell really lies: the offset of its chunk from the
    // chunk being generated and its coordinates inside that chunk.
    struct Place {
        Chunk* target = nullptr;  // none when missing
        int32_t kx = 0, ky = 0, kz = 0;
        int32_t x = 0, y = 0, z = 0;
        bool IsHome() const { return kx == 0 && ky == 0 && kz == 0; }
    };
    enum class Access { Home, Write, Later, Drop };

    Place Resolve(int32_t x, int32_t y, int32_t z);
    Place HomePlace(int32_t x, int32_t y, int32_t z) const;
    Chunk* Neighbour(int32_t kx, int32_t ky, int32_t kz);
    Access AccessFor(const Place& place) const;
    // Keeps a write for a chunk that is not generated: true when kept as a
    // pending write, false when the caller must keep it as stray data.
    bool Pend(const Place& place, PendingWrite write);
    // Makes one of the public writes where its cell lies (see the class
    // comment): `now()` on a chunk that takes it, `later` for a chunk not
    // generated yet (`stray()` where it cannot wait as a pending write),
    // nothing but a count on a closed chunk.
    template <class Now, class Stray>
    void Route(const Place& place, const PendingWrite& later, Now now, Stray stray) {
        switch (AccessFor(place)) {
            case Access::Later:
                if (!Pend(place, later)) {
                    stray();
                }
                return;
            case Access::Drop:
                counters.droppedWrites++;
                return;
            case Access::Home:
            case Access::Write:
                now();
                return;
        }
    }
    // The chunk index of the place, for the chunk manager's stray data.
    Index StrayIndex(const Place& place) const;
    void KeepStray(const Place& place, BlockType data, bool overwriteExisting);
    HeightMapData& HeightRecord(int32_t kx, int32_t kz);
    void Changed(const Place& place);
    void WriteBlock(const Place& place, BlockType data, bool overwriteExisting);
    void Carve(const Place& place, int32_t x, int32_t y, int32_t z);
    void RemoveDecoration(const Place& place);
    void Decorate(const Place& place, BlockType kind, Direction direction, const glm::vec3& offset,
                  float scale, bool storePlacement);
    // World height of the column's ground for the carvers' guard.
    int32_t GuardGround(const Place& place);

    static uint64_t Key(int32_t kx, int32_t ky, int32_t kz) {
        return static_cast<uint64_t>(static_cast<uint16_t>(kx)) |
               (static_cast<uint64_t>(static_cast<uint16_t>(ky)) << 16) |
               (static_cast<uint64_t>(static_cast<uint16_t>(kz)) << 32);
    }
    static uint64_t ColumnKey(int32_t worldX, int32_t worldZ) {
        return static_cast<uint64_t>(static_cast<uint32_t>(worldX)) |
               (static_cast<uint64_t>(static_cast<uint32_t>(worldZ)) << 32);
    }

    const GenerationScope scope;
    PendingWrites* pending;
    TerrainPrediction* prediction;
    ChunkOrigin origin;
    int32_t width = 0;
    int32_t height = 0;
    int32_t terrainTop = 0;
    // The chunk's position in chunks across regions.
    int32_t chunkX = 0;
    int32_t chunkZ = 0;

    std::unordered_map<uint64_t, std::shared_ptr<Chunk>> neighbours;
    uint64_t lastKey = 0;
    Chunk* lastChunk = nullptr;
    bool lastValid = false;

    // Offsets of the other chunks written to, and of the chunks beside border cells written to.
    std::unordered_set<uint64_t> changedChunks;
    std::unordered_set<uint64_t> borderChunks;
    // Ground of world columns for the guard, valid while carving.
    std::unordered_map<uint64_t, int32_t> guardGround;
    std::unordered_map<uint64_t, std::shared_ptr<HeightMapData>> heightRecords;
    // (chunk offset key, x + z * width) of every column carved.
    std::unordered_map<uint64_t, std::unordered_set<int32_t>> carvedColumns;
};

}  // namespace Delvemark::Generators
