// The chunk's block writes: forwarding into neighbours, stray fallback, the
// in-chunk write with its side effects, and the raw writes of generators.

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GenerationScope.h"

namespace Delvemark {

namespace {

// Values outside 0...80 never reach a cell: they would index past the
// catalogue wherever the cell is read.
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

bool IsStoredDirection(Direction direction) {
    const auto value = static_cast<int32_t>(direction);
    return value >= -5 && value <= 5;
}

}  // namespace

void Chunk::SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
                     bool asPriority, bool overwriteExisting, bool caveGeneration) {
    if (RefuseBadBlock(data)) {
        return;
    }
    Chunk* current = this;
    std::shared_ptr<Chunk> held;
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
        if (manager.KeepStrayBlockUnlessReady(next.get(), current->regionIndex, target, x, y, z,
                                              data, overwriteExisting)) {
            return;
        }
        held = std::move(next);
        current = held.get();
    }
    current->InsideWrite(x, y, z, data, updateMesh, asPriority, overwriteExisting, caveGeneration);
}

bool Chunk::InsideWrite(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh,
                        bool asPriority, bool overwriteExisting, bool caveGeneration) {
    const int32_t raw = ConvertBlockIndex(x, y, z);
    if (caveGeneration && GetBlockTypeSimple(raw) != BlockType::Uncalculated &&
        y >= GetGroundPosition(x, z)) {
        // Carvers leave blocks above the ground value alone.
        return false;
    }
    if (!GenerationScope::Active()) {
        closedToGeneration = true;
    }
    heightMap->Set(x, z, -1);
    if (y >= maxBlockHeight.load()) {
        MaxBlockHeight(y + 1);
    }
    if (!caveGeneration) {
        SetBlockSimple(raw, data, overwriteExisting);
    } else {
        StoreType(raw, data);
        reLightChunk = true;
        if (GetBlock(x, y + 1, z).isDecoration) {
            SetBlock(x, y + 1, z, BlockType::Air, false, false, true, false);
        }
    }
    // The player's facing is main-thread state: generator writes on the
    // workers keep the direction they set themselves.
    if (BlockDatabase::Find(data).customMesh && manager.IsMainThread()) {
        const Direction facing = manager.services.player->GetDirectionFacing(true);
        if (IsStoredDirection(facing)) {
            StoreDirection(raw, facing);
        }
    }
    needsSaved = true;
    if (!updateMesh) {
        return true;
    }
    manager.RunNeighbourChunkChecks(*this, x, y, z, asPriority);
    if (asPriority) {
        RebuildMeshInstantly(y, false);
        return true;
    }
    if (meshNeedsLight) {
        return true;
    }
    meshNeedsBuilt = false;
    meshNeedsLight = true;
    meshNeedsCalculated = false;
    manager.AddToCalculateLightingQueue(*this);
    return true;
}

void Chunk::SetBlock(const Index& index, BlockType data, bool updateMesh) {
    SetBlock(index.x, index.y, index.z, data, updateMesh, false, false, false);
}

void Chunk::SetBlock(const Index& index, BlockType data, bool updateMesh, bool asPriority,
                     bool overwriteExisting) {
    SetBlock(index.x, index.y, index.z, data, updateMesh, asPriority, overwriteExisting, false);
}

void Chunk::SetBlock(int32_t x, int32_t y, int32_t z, BlockType data) {
    SetBlock(x, y, z, data, false, false, true, false);
}

void Chunk::SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool overwriteExisting) {
    SetBlock(x, y, z, data, false, false, overwriteExisting, false);
}

void Chunk::SetBlockSimple(int32_t rawIndex, BlockType data, bool overwriteExisting) {
    if (RefuseBadBlock(data) || rawIndex < 0 || rawIndex >= blockCount) {
        return;
    }
    const BlockType old = GetBlockTypeSimple(rawIndex);
    if (!overwriteExisting && static_cast<int32_t>(old) > static_cast<int32_t>(BlockType::Air)) {
        return;
    }
    StoreType(rawIndex, data);

    const Index local = ConvertBlockIndex(rawIndex);
    const Index world(indexX + local.x, indexY + local.y, indexZ + local.z);
    // Flowing water keeps its height only while it flows: a later water block
    // in the same cell starts from nothing.
    if (old == BlockType::PlayerPlacedWater && data != BlockType::PlayerPlacedWater) {
        manager.services.water->EraseWaterHeight(world);
    }
    BlockObjectSpawning& objects = *manager.services.objects;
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
    if (changed && previous.doesSpawnOnCreate) {
        objects.DestroyObject(world);
    }
    if (changed && definition.lightIntensity > 0.0f) {
        objects.AddLight(BlockInfo(local, weak_from_this().lock(), false), definition);
    }
    if (!definition.customMesh) {
        objects.DisableLightData(world, *this, local);
    }
    if (changed && definition.doesSpawnOnCreate) {
        objects.SpawnObject(BlockInfo(local, weak_from_this().lock(), false), definition);
    }
}

void Chunk::RefuseRawWrite(BlockType data) {
    RefuseBadBlock(data);
}

void Chunk::SetBlockRawNoLight(const Index& index, BlockType data) {
    if (!Contains(index.x, index.y, index.z)) {
        return;
    }
    SetBlockRawNoLight(ConvertBlockIndex(index.x, index.y, index.z), data);
}

void Chunk::SetBlockForStructure(int32_t rawIndex, const Index& offset, int32_t floorLength,
                                 BlockType data) {
    const Index local = ConvertBlockIndex(rawIndex);
    SetBlock(local.x - floorLength + offset.x, local.y + offset.y, local.z - floorLength + offset.z,
             data, false, false, true, false);
}

void Chunk::SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) {
    if (!IsStoredDirection(direction)) {
        Engine::Log::Error(
            fmt::format("Adding bad block direction: {}", static_cast<int32_t>(direction)));
        return;
    }
    if (Contains(x, y, z)) {
        StoreDirection(ConvertBlockIndex(x, y, z), direction);
        return;
    }
    // One chunk step per whole chunk: x first, then z, then y.
    Index target = chunkIndex;
    const int32_t kx = BrennixFramework::BrenMaths::FloorDivide(x, width);
    const int32_t kz = BrennixFramework::BrenMaths::FloorDivide(z, width);
    const int32_t ky = BrennixFramework::BrenMaths::FloorDivide(y, height);
    x -= kx * width;
    z -= kz * width;
    y -= ky * height;
    target = Index(target.x + kx, target.y + ky, target.z + kz);
    std::shared_ptr<Chunk> destination = manager.GetChunk(regionIndex, target);
    if (destination) {
        destination->StoreDirection(destination->ConvertBlockIndex(x, y, z), direction);
    } else {
        manager.RegisterStrayDirectionData(regionIndex, target, x, y, z, direction);
    }
}

}  // namespace Delvemark
