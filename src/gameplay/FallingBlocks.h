#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "world/BlockType.h"
#include "world/ChunkServices.h"

namespace Delvemark {

class ChunkManager;

// A column of sand or gravel falling after the block under it was
// destroyed. It falls under gravity until the cell under its lowest block
// is solid, then writes its blocks back into the world at the rows it came
// to rest on and goes away. It keeps the world column it fell in, never a
// chunk: the chunk it fell from may unload while it falls. While the cell
// below lies in a chunk that is not loaded, it waits in the air.
//
// Main thread only.
class FallingBlocks : public Engine::CloneableComponent<FallingBlocks> {
public:
    static constexpr float Gravity = 9.81f;
    static constexpr float MostSpeed = 40.0f;

    // Not owned.
    const ChunkManager* chunkManager = nullptr;
    // World origin x and z of the chunk the column fell from, and the
    // column's chunk-local x and z.
    int32_t targetChunkX = 0;
    int32_t targetChunkZ = 0;
    int32_t startingBlockX = 0;
    int32_t startingBlockZ = 0;
    // Bottom first.
    std::vector<BlockType> types;
    float speed = 0.0f;

    void Update() override;
    // Falls for that long (the frame's step).
    void Fall(float seconds);
    // Writes the column back with its lowest block centred at that height,
    // on the nearest row (a body at rest sits a hair off its row), and
    // rebuilds the chunks it wrote into. True when it landed.
    bool Land(float restingY);
    bool Landed() const { return landed; }

private:
    // The world y of the highest solid cell from `fromRow` down to
    // `toRow`; none found: INT32_MIN; a chunk on the way not loaded: INT32_MAX.
    int32_t SolidBelow(int32_t fromRow, int32_t toRow) const;
    bool landed = false;
};

// Makes the falling object for a column the world hands over.
class FallingBlocksSpawner final : public FallingBlocksSpawning {
public:
    // Not owned; set before any column falls.
    const ChunkManager* chunkManager = nullptr;
    // The falling objects go with it, so none outlives the world. Not owned.
    Engine::Transform* parent = nullptr;
    // Dresses a new falling object (its renderer); none leaves it undrawn.
    std::function<void(Engine::GameObject& object, const FallingColumn& column)> dress;

    void SpawnFallingColumn(const FallingColumn& column) override;
};

}  // namespace Delvemark
