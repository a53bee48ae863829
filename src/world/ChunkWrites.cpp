/*
 * Carries out block and direction writes whose coordinates may lie outside the chunk they are
 * given to. SetBlock walks to the chunk that owns the cell, or hands the write to the stray store
 * when that chunk is not ready. InsideWrite then updates the chunk's bookkeeping, stores the block
 * and, if asked, starts the mesh update. SetBlockSimple is the lower step for a raw index: it
 * stores the type and keeps lights and attached objects in line with it, without touching meshes
 * or neighbours.
 */
#include "world/ChunkWrites.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GenerationScope.h"

namespace Delvemark::ChunkWrites {

// True means refused and already logged, so callers just return.
bool RefuseBadBlock(BlockType data) {
    const auto value = static_cast<int32_t>(data);
    if (IsRealBlockType(value)) {
        return false;
    }
    const char* name = BlockTypeName(data);
    if (value == static_cast<int32_t>(BlockType::Last)) {
        Engine::Log::Error(fmt::format("Adding bad block: {}", name));
    } else {
        Engine::Log::Error(fmt::format("Adding bad block: {}", value));
    }
    return true;
}

namespace {

// Negative values are upside-down facings, so the range runs both ways from 0.
bool IsStoredDirection(Direction direction) {
    const auto value = static_cast<int32_t>(direction);
    return value >= -5 && value <= 5;
}

// Declared ahead because SetBlock and InsideWrite call each other.
bool InsideWrite(Chunk& chunk, int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
                 bool asPriority, bool overwriteExisting, bool caveGeneration);

}  // namespace

void SetBlock(Chunk& chunk, int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
              bool asPriority, bool overwriteExisting, bool caveGeneration) {
    if (RefuseBadBlock(data)) {
        return;
    }
    ChunkManager& manager = chunk.Manager();
    const int32_t width = chunk.Width();
    const int32_t height = chunk.Height();
    Chunk* current = &chunk;
    std::shared_ptr<Chunk> held;
    // Each pass brings one axis into range and moves to another chunk, so the loop ends after a
    // pass per stray axis at most. With width 16, x = -1 gives k = -1, so x becomes 15 in the
    // chunk one lower in x; rounding towards zero would give k = 0 and never get there.
    while (!current->Contains(x, y, z)) {
        // Only the first axis that is out of range moves in this step; the
        // target chunk deals with the others the same way.
        Index target = current->chunkIndex;
        if (x < 0 || x >= width) {
            const int32_t k = BrennixFramework::BrenMaths::FloorDivide(x, width);
            x -= k * width;
            target = Index(target.x + k, target.y, target.z);
        } else if (y < 0 || y >= height) {
            const int32_t k = BrennixFramework::BrenMaths::FloorDivide(y, height);
            y -= k * height;
            target = Index(target.x, target.y + k, target.z);
        } else {
            const int32_t k = BrennixFramework::BrenMaths::FloorDivide(z, width);
            z -= k * width;
            target = Index(target.x, target.y, target.z + k);
        }
        std::shared_ptr<Chunk> next = manager.GetChunk(current->regionIndex, target);
        // True means the store took the write, so it ends here. A missing chunk also comes through
        // this call, as null. Only position, type and overwrite rule go along, not the mesh or
        // carving flags.
        if (manager.strayWrites.KeepStrayBlockUnlessReady(next.get(), current->regionIndex, target,
                                                          x, y, z, data, overwriteExisting)) {
            return;
        }
        // Keeps the chunk alive while current points at it.
        held = std::move(next);
        current = held.get();
    }
    InsideWrite(*current, x, y, z, data, updateMesh, asPriority, overwriteExisting, caveGeneration);
}

namespace {

// Expects coordinates inside the chunk. False means only that the carving rule refused the write;
// true is also returned when SetBlockSimple kept the existing block.
bool InsideWrite(Chunk& chunk, int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
                 bool asPriority, bool overwriteExisting, bool caveGeneration) {
    ChunkManager& manager = chunk.Manager();
    ChunkPipelineState& pipeline = chunk.pipeline;
    const int32_t raw = chunk.ConvertBlockIndex(x, y, z);
    // The ground value itself counts as protected: with ground 40, y = 40 is refused and y = 39 is
    // carved. Cells still Uncalculated may be written at any height.
    if (caveGeneration && chunk.GetBlockTypeSimple(raw) != BlockType::Uncalculated &&
        y >= chunk.GetGroundPosition(x, z)) {
        // Carvers leave blocks above the ground value alone.
        return false;
    }
    if (!GenerationScope::Active()) {
        pipeline.MarkClosedToGeneration();
    }
    chunk.ColumnHeights().Set(x, z, -1);
    // The maximum is an exclusive bound, one above the highest written cell: a write at y = 70
    // raises it to 71. Nothing here lowers it again.
    if (y >= chunk.maxBlockHeight.load()) {
        chunk.MaxBlockHeight(y + 1);
    }
    if (!caveGeneration) {
        SetBlockSimple(chunk, raw, data, overwriteExisting);
    } else {
        // Carving stores the type directly, bypassing the overwrite rule and the light and object
        // handling of SetBlockSimple.
        chunk.SetBlockRawNoLight(raw, data);
        pipeline.MarkCarved();
        // A decoration must not be left hanging over the carved cell. It goes through a normal
        // write, so its objects are removed too, and with caveGeneration false the clearing stops
        // after this one block.
        if (chunk.GetBlock(x, y + 1, z).isDecoration) {
            SetBlock(chunk, x, y + 1, z, BlockType::Air, false, false, true, false);
        }
    }
    // The player's facing is main-thread state: generator writes on the
    // workers keep the direction they set themselves.
    if (BlockDatabase::Find(data).customMesh && manager.IsMainThread()) {
        const Direction facing = manager.services.player->GetDirectionFacing(true);
        if (IsStoredDirection(facing)) {
            chunk.SetBlockDirectionSimple(raw, facing);
        }
    }
    pipeline.MarkUnsaved();
    // Without updateMesh the change is stored and marked for saving only; asPriority then has no
    // effect.
    if (!updateMesh) {
        return true;
    }
    manager.RunNeighbourChunkChecks(chunk, x, y, z, asPriority);
    // A priority write rebuilds the mesh within this call and skips the lighting queue.
    if (asPriority) {
        chunk.RebuildMeshInstantly(y, false);
        return true;
    }
    // Queues the chunk only when MarkEdited says so, not for each write.
    if (pipeline.MarkEdited()) {
        manager.AddToCalculateLightingQueue(chunk);
    }
    return true;
}

}  // namespace

// Out-of-range indexes are ignored silently, bad types with a log line.
void SetBlockSimple(Chunk& chunk, int32_t rawIndex, BlockType data, bool overwriteExisting) {
    if (RefuseBadBlock(data) || rawIndex < 0 || rawIndex >= chunk.BlockCount()) {
        return;
    }
    const BlockType old = chunk.GetBlockTypeSimple(rawIndex);
    // Without overwriteExisting only Air and types numbered below it give way.
    if (!overwriteExisting && static_cast<int32_t>(old) > static_cast<int32_t>(BlockType::Air)) {
        return;
    }
    chunk.SetBlockRawNoLight(rawIndex, data);

    const Index local = chunk.ConvertBlockIndex(rawIndex);
    const Index world(chunk.indexX + local.x, chunk.indexY + local.y, chunk.indexZ + local.z);
    // Flowing water keeps its height only while it flows: a later water block
    // in the same cell starts from nothing.
    if (old == BlockType::PlayerPlacedWater && data != BlockType::PlayerPlacedWater) {
        chunk.Manager().services.water->EraseWaterHeight(world);
    }
    BlockObjectSpawning& objects = *chunk.Manager().services.objects;
    // Air needs no comparison with the old type: both removals are requested whatever stood here.
    if (data == BlockType::Air) {
        objects.DestroyLightSource(world);
        objects.DestroyObject(world);
        return;
    }
    const Block& previous = BlockDatabase::Find(old);
    const Block& definition = BlockDatabase::Find(data);
    const bool changed = old != data;
    // A type that changes takes the old type's lights and objects with it
    // (a furnace going out, a torch replaced); rewriting the same type adds
    // no second set.
    if (changed && previous.lightIntensity > 0.0f) {
        objects.DestroyLightSource(world);
    }
    // A change between two types that carry the same object keeps it: a
    // chest that opens keeps its lid, which then swings.
    const bool keepsObject = previous.doesSpawnOnCreate && definition.doesSpawnOnCreate &&
                             previous.spawnOnCreate == definition.spawnOnCreate;
    if (changed && previous.doesSpawnOnCreate && !keepsObject) {
        objects.DestroyObject(world);
    }
    if (changed && definition.lightIntensity > 0.0f) {
        objects.AddLight(BlockInfo(local, chunk.weak_from_this().lock(), false), definition);
    }
    // Not tied to changed, so rewriting the same type runs it as well.
    if (!definition.customMesh) {
        objects.DisableLightData(world, chunk, local);
    }
    if (changed && definition.doesSpawnOnCreate && !keepsObject) {
        objects.SpawnObject(BlockInfo(local, chunk.weak_from_this().lock(), false), definition);
    }
}

// Moves x and z back by floorLength before adding the offset; y takes the offset alone. Local x 8,
// floorLength 2 and offset 1 give x 7. The result may leave the chunk, and SetBlock carries it on.
void SetBlockForStructure(Chunk& chunk, int32_t rawIndex, const Index& offset, int32_t floorLength,
                          BlockType data) {
    const Index local = chunk.ConvertBlockIndex(rawIndex);
    SetBlock(chunk, local.x - floorLength + offset.x, local.y + offset.y,
             local.z - floorLength + offset.z, data, false, false, true, false);
}

// Unlike SetBlock, it resolves all three axes at once and makes a single lookup. With height 16, y
// = -1 becomes y = 15 in the chunk below.
void SetBlockDirection(Chunk& chunk, int32_t x, int32_t y, int32_t z, Direction direction) {
    if (!IsStoredDirection(direction)) {
        Engine::Log::Error(
            fmt::format("Adding bad block direction: {}", static_cast<int32_t>(direction)));
        return;
    }
    if (chunk.Contains(x, y, z)) {
        chunk.SetBlockDirectionSimple(chunk.ConvertBlockIndex(x, y, z), direction);
        return;
    }
    const int32_t width = chunk.Width();
    const int32_t height = chunk.Height();
    // One chunk step per whole chunk: x first, then z, then y.
    Index target = chunk.chunkIndex;
    const int32_t kx = BrennixFramework::BrenMaths::FloorDivide(x, width);
    const int32_t kz = BrennixFramework::BrenMaths::FloorDivide(z, width);
    const int32_t ky = BrennixFramework::BrenMaths::FloorDivide(y, height);
    x -= kx * width;
    z -= kz * width;
    y -= ky * height;
    target = Index(target.x + kx, target.y + ky, target.z + kz);
    ChunkManager& manager = chunk.Manager();
    std::shared_ptr<Chunk> destination = manager.GetChunk(chunk.regionIndex, target);
    // A loaded chunk takes the direction at once; otherwise it is registered under the target
    // index with the coordinates already made local.
    if (destination) {
        destination->SetBlockDirectionSimple(destination->ConvertBlockIndex(x, y, z), direction);
    } else {
        manager.RegisterStrayDirectionData(chunk.regionIndex, target, x, y, z, direction);
    }
}

}  // namespace Delvemark::ChunkWrites
