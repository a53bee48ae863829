/*
 * Drops a column of blocks and writes it back into the world where it comes to rest. The spawner
 * creates the object and fills in its column and types; from then on each Update moves it one step
 * through Fall. Fall asks SolidBelow about the rows the step would cross, and then waits, lands or
 * moves on. Land writes the blocks, rebuilds the touched chunks and destroys the object.
 */
#include "gameplay/FallingBlocks.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/WorldBlock.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

// What a falling block comes to rest on: anything but empty cells, water
// and plants.
bool Holds(BlockType type) {
    // CheckNeighbour cells, such as the marker above a door, do not hold a column either.
    if (IsEmptyBlockType(type) || type == BlockType::Water ||
        type == BlockType::PlayerPlacedWater || type == BlockType::CheckNeighbour) {
        return false;
    }
    return !BlockDatabase::Find(type).isDecoration;
}

}  // namespace

void FallingBlocks::Update() {
    if (!landed) {
        Fall(Engine::Time::deltaTime());
    }
}

int32_t FallingBlocks::SolidBelow(int32_t fromRow, int32_t toRow) const {
    const int32_t x = targetChunkX + startingBlockX;
    const int32_t z = targetChunkZ + startingBlockZ;
    for (int32_t row = fromRow; row >= toRow; row--) {
        const std::optional<BlockInfo> cell = WorldBlock{Index(x, row, z)}.Resolve(*chunkManager);
        if (!cell) {
            // An unresolved cell ends the scan at once, because whether it would hold the column
            // is unknown. Rows further down must not be used instead.
            return INT32_MAX;
        }
        if (Holds(cell->GetBlockTypeSimple())) {
            return row;
        }
    }
    return INT32_MIN;
}

// The lowest block's bottom face meets the top of cell k when its centre is
// at k + 1.
void FallingBlocks::Fall(float seconds) {
    if (chunkManager == nullptr || landed || !(seconds > 0.0f)) {
        return;
    }
    const float y = transform().position().y;
    const float next = y - std::min(MostSpeed, speed + Gravity * seconds) * seconds;
    // The scan covers every row the step could reach, so a fast column cannot pass through a thin
    // floor. Going from 10.3 to 9.6 checks rows 9 and 8. Solid at 9 means landing at 10; solid
    // only at 8 means resting at 9, which is not reached yet, so the fall goes on.
    const auto fromRow = static_cast<int32_t>(std::floor(y + 0.5f)) - 1;
    const auto toRow = static_cast<int32_t>(std::floor(next - 1.0f));
    const int32_t solid = SolidBelow(fromRow, toRow);
    if (solid == INT32_MAX) {
        // After waiting, the column starts to fall again from rest.
        speed = 0.0f;
        return;
    }
    if (solid != INT32_MIN && next <= static_cast<float>(solid) + 1.0f) {
        Land(static_cast<float>(solid) + 1.0f);
        return;
    }
    speed = std::min(MostSpeed, speed + Gravity * seconds);
    glm::vec3 position = transform().position();
    position.y = next;
    transform().SetPosition(position);
}

bool FallingBlocks::Land(float restingY) {
    if (chunkManager == nullptr || landed) {
        return false;
    }
    const int32_t x = targetChunkX + startingBlockX;
    const int32_t z = targetChunkZ + startingBlockZ;
    const auto bottom = static_cast<int32_t>(std::lround(restingY));
    // A tall column can span several chunks. Each is listed once, so it is rebuilt a single time,
    // after all blocks are written.
    std::vector<std::shared_ptr<Chunk>> written;
    for (size_t i = 0; i < types.size(); i++) {
        const Index at(x, bottom + static_cast<int32_t>(i), z);
        std::optional<BlockInfo> cell = WorldBlock{at}.Resolve(*chunkManager);
        if (!cell) {
            continue;
        }
        cell->chunk->SetBlock(cell->index.x, cell->index.y, cell->index.z, types[i], true);
        if (std::find(written.begin(), written.end(), cell->chunk) == written.end()) {
            written.push_back(cell->chunk);
        }
    }
    for (const std::shared_ptr<Chunk>& chunk : written) {
        chunk->RebuildMeshInstantly(-1, false);
    }
    // Stops a further Fall or Land from writing the column a second time.
    landed = true;
    Engine::Destroy(gameObject());
    return true;
}

void FallingBlocksSpawner::SpawnFallingColumn(const FallingColumn& column) {
    if (column.types.empty()) {
        return;
    }
    Engine::GameObject& object = Engine::GameObject::Create("Falling Blocks", parent);
    object.transform().SetPosition(column.position);
    FallingBlocks& falling = object.AddComponent<FallingBlocks>();
    falling.chunkManager = chunkManager;
    falling.targetChunkX = column.targetChunkX;
    falling.targetChunkZ = column.targetChunkZ;
    falling.startingBlockX = column.startingBlockX;
    falling.startingBlockZ = column.startingBlockZ;
    falling.types = column.types;
    // Runs last, so the callback sees the object placed and its fields filled.
    if (dress) {
        dress(object, column);
    }
}

}  // namespace Delvemark
