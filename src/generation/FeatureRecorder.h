#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "generation/ChunkKey.h"
#include "generation/FeatureList.h"
#include "generation/FeatureWriter.h"

namespace Delvemark::Generators {

class NaturalSource;

// Runs one chunk's decorator without touching any chunk: every write is
// recorded for the chunk it lands in, and what the decorator reads comes from
// the chunks as the seed makes them (NaturalSource) plus what this chunk's own
// decorator wrote before. So a chunk's plants, trees, structures and veins are
// the same whichever chunks exist. Generation worker only.
class FeatureRecorder final : public FeatureWriter {
public:
    FeatureRecorder(ChunkPlace place, int32_t chunkWidth, int32_t chunkHeight,
                    NaturalSource& naturals);

    const ChunkOrigin& Origin() const override { return origin; }
    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) override;
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting, bool caveGeneration) override;
    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) override;
    void ReplaceBlock(int32_t x, int32_t y, int32_t z, BlockType from, BlockType to) override;
    bool StopsCarving(int32_t, int32_t, int32_t) override { return false; }

    const std::vector<Biomes::Biome*>& Biomes() override;
    void PlaceDecoration(int32_t x, int32_t y, int32_t z, BlockType kind, Direction direction,
                         const glm::vec3& offset, float scale, bool storePlacement) override;
    void RequestHerd(int32_t x, int32_t y, int32_t z, AnimalTypes animal, int32_t size) override;

    // The writes grouped by the chunk they land in; the recorder is spent.
    FeatureList Finish();

private:
    static uint64_t CellKey(int32_t x, int32_t y, int32_t z);
    void Record(FeatureList::Write write, int32_t x, int32_t y, int32_t z);

    // A write with its cell local to this chunk (it may lie outside it),
    // until Finish sorts it into the chunk it lands in.
    struct Recorded {
        FeatureList::Write write;
        int32_t x, y, z;
    };

    ChunkPlace place;
    ChunkOrigin origin;
    int32_t width;
    int32_t height;
    NaturalSource& naturals;
    FeatureList list;
    std::vector<Recorded> recorded;
    // What this chunk's own writes left in a cell, for its later decisions.
    std::unordered_map<uint64_t, BlockType> written;
};

}  // namespace Delvemark::Generators
