#include "generation/GenerationWriter.h"

#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

namespace {

int32_t FloorDivide(int32_t value, int32_t size) {
    return value >= 0 ? value / size : -((-(value + 1)) / size) - 1;
}

void DecodeKey(uint64_t key, int32_t& kx, int32_t& ky, int32_t& kz) {
    kx = static_cast<int16_t>(key & 0xFFFFu);
    ky = static_cast<int16_t>((key >> 16) & 0xFFFFu);
    kz = static_cast<int16_t>((key >> 32) & 0xFFFFu);
}

bool IsReady(const Chunk* target) {
    return target != nullptr && !target->terrainNeedsGenerated && !target->IsRemoved();
}

}  // namespace

GenerationWriter::GenerationWriter(Chunk& chunk, int32_t terrainTop)
    : chunk(chunk),
      origin{chunk.indexX, chunk.indexY, chunk.indexZ, chunk.chunkIndex.y},
      width(chunk.Width()),
      height(chunk.Height()),
      terrainTop(terrainTop) {}

GenerationWriter::Place GenerationWriter::Resolve(int32_t x, int32_t y, int32_t z) {
    Place place;
    if (chunk.Contains(x, y, z)) {
        place.target = &chunk;
        place.x = x, place.y = y, place.z = z;
        return place;
    }
    place.kx = FloorDivide(x, width);
    place.ky = FloorDivide(y, height);
    place.kz = FloorDivide(z, width);
    place.x = x - place.kx * width;
    place.y = y - place.ky * height;
    place.z = z - place.kz * width;
    place.target = Neighbour(place.kx, place.ky, place.kz);
    return place;
}

Chunk* GenerationWriter::Neighbour(int32_t kx, int32_t ky, int32_t kz) {
    if (kx == 0 && ky == 0 && kz == 0) {
        return &chunk;
    }
    const uint64_t key = Key(kx, ky, kz);
    if (lastValid && key == lastKey) {
        return lastChunk;
    }
    auto found = neighbours.find(key);
    if (found == neighbours.end()) {
        counters.chunkLookups++;
        const Index index(chunk.chunkIndex.x + kx, chunk.chunkIndex.y + ky,
                          chunk.chunkIndex.z + kz);
        found = neighbours.emplace(key, chunk.Manager().GetChunk(chunk.regionIndex, index)).first;
    }
    lastKey = key;
    lastChunk = found->second.get();
    lastValid = true;
    return lastChunk;
}

GenerationWriter::Access GenerationWriter::AccessFor(const Place& place) const {
    if (place.IsHome()) {
        return Access::Home;
    }
    if (!IsReady(place.target)) {
        return Access::Stray;
    }
    return place.target->closedToGeneration ? Access::Drop : Access::Write;
}

void GenerationWriter::KeepStray(const Place& place, BlockType data, bool overwriteExisting) {
    counters.strayWrites++;
    const Index index(chunk.chunkIndex.x + place.kx, chunk.chunkIndex.y + place.ky,
                      chunk.chunkIndex.z + place.kz);
    chunk.Manager().RegisterStrayBlock(chunk.regionIndex, index, place.x, place.y, place.z, data,
                                       overwriteExisting);
}

HeightMapData& GenerationWriter::HeightRecord(int32_t kx, int32_t kz) {
    const uint64_t key = Key(kx, 0, kz);
    auto found = heightRecords.find(key);
    if (found == heightRecords.end()) {
        const Index index(chunk.chunkIndex.x + kx, 0, chunk.chunkIndex.z + kz);
        found = heightRecords.emplace(key, chunk.Manager().GetHeightMap(chunk.regionIndex, index))
                    .first;
    }
    return *found->second;
}

void GenerationWriter::Changed(const Place& place) {
    if (!place.IsHome()) {
        changedChunks.insert(Key(place.kx, place.ky, place.kz));
    }
    // The chunk across a border cell's face shows that face: it re-lights and re-meshes too.
    if (place.x == 0) {
        borderChunks.insert(Key(place.kx - 1, place.ky, place.kz));
    } else if (place.x == width - 1) {
        borderChunks.insert(Key(place.kx + 1, place.ky, place.kz));
    }
    if (place.y == 0) {
        borderChunks.insert(Key(place.kx, place.ky - 1, place.kz));
    } else if (place.y == height - 1) {
        borderChunks.insert(Key(place.kx, place.ky + 1, place.kz));
    }
    if (place.z == 0) {
        borderChunks.insert(Key(place.kx, place.ky, place.kz - 1));
    } else if (place.z == width - 1) {
        borderChunks.insert(Key(place.kx, place.ky, place.kz + 1));
    }
}

BlockType GenerationWriter::GetBlockType(int32_t x, int32_t y, int32_t z) {
    const Place place = Resolve(x, y, z);
    if (place.target == nullptr) {
        return BlockType::Uncalculated;
    }
    return place.target->GetBlockTypeSimple(place.x, place.y, place.z);
}

void GenerationWriter::SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool,
                                bool asPriority, bool overwriteExisting, bool caveGeneration) {
    const Place place = Resolve(x, y, z);
    switch (AccessFor(place)) {
        case Access::Stray:
            KeepStray(place, data, overwriteExisting);
            return;
        case Access::Drop:
            counters.droppedWrites++;
            return;
        case Access::Home:
        case Access::Write:
            break;
    }
    if (caveGeneration) {
        Carve(place, x, y, z);
        return;
    }
    // Light and mesh updates are gathered and queued once by Finish.
    place.target->SetBlock(place.x, place.y, place.z, data, false, asPriority, overwriteExisting,
                           false);
    Changed(place);
}

void GenerationWriter::Carve(const Place& place, int32_t x, int32_t y, int32_t z) {
    Chunk& target = *place.target;
    const int32_t raw = target.ConvertBlockIndex(place.x, place.y, place.z);
    if (target.GetBlockTypeSimple(raw) != BlockType::Uncalculated &&
        place.y >= GuardGround(place)) {
        // Carvers leave blocks at or above the ground value alone.
        return;
    }
    target.MaxBlockHeight(place.y + 1);
    target.SetBlockRawNoLight(raw, BlockType::Air);
    target.reLightChunk = true;
    carvedColumns[Key(place.kx, 0, place.kz)].insert(place.x + place.z * width);
    const auto column =
        guardGround.find(ColumnKey(target.indexX + place.x, target.indexZ + place.z));
    if (column != guardGround.end() && column->second <= target.indexY + place.y + 1) {
        // The ground itself, or a decoration on it, is going.
        guardGround.erase(column);
    }
    if (BlockDatabase::Find(GetBlockType(x, y + 1, z)).isDecoration) {
        SetBlock(x, y + 1, z, BlockType::Air, false, false, true, false);
    }
    target.needsSaved = true;
    Changed(place);
}

int32_t GenerationWriter::GuardGround(const Place& place) {
    const Chunk& target = *place.target;
    const uint64_t key = ColumnKey(target.indexX + place.x, target.indexZ + place.z);
    if (const auto found = guardGround.find(key); found != guardGround.end()) {
        return found->second;
    }
    counters.groundRescans++;
    int32_t ground = -1;
    int32_t n = terrainTop;
    while (n >= 1 && ground < 0) {
        const int32_t localY = n - origin.indexY;
        const int32_t ky = FloorDivide(localY, height);
        int32_t row = localY - ky * height;
        const Chunk* column = Neighbour(place.kx, ky, place.kz);
        if (column != &chunk && !IsReady(column)) {
            ground = n;
            break;
        }
        for (; row >= 0 && n >= 1; row--, n--) {
            if (static_cast<int32_t>(column->GetBlockTypeSimple(place.x, row, place.z)) >
                static_cast<int32_t>(BlockType::Air)) {
                ground = n;
                break;
            }
        }
    }
    guardGround.emplace(key, ground);
    return ground;
}

void GenerationWriter::SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) {
    const Place place = Resolve(x, y, z);
    if (place.target == nullptr || place.target->IsRemoved()) {
        const Index index(chunk.chunkIndex.x + place.kx, chunk.chunkIndex.y + place.ky,
                          chunk.chunkIndex.z + place.kz);
        chunk.Manager().RegisterStrayDirectionData(chunk.regionIndex, index, place.x, place.y,
                                                   place.z, direction);
        return;
    }
    if (!place.IsHome() && place.target->closedToGeneration) {
        counters.droppedWrites++;
        return;
    }
    place.target->SetBlockDirectionSimple(place.x, place.y, place.z, direction);
    if (IsReady(place.target)) {
        Changed(place);
    }
}

void GenerationWriter::PlaceDecoration(int32_t x, int32_t y, int32_t z, BlockType kind,
                                       Direction direction, const glm::vec3& offset, float scale,
                                       bool storePlacement) {
    const Place place = Resolve(x, y, z);
    const Index index(chunk.chunkIndex.x + place.kx, chunk.chunkIndex.y + place.ky,
                      chunk.chunkIndex.z + place.kz);
    ChunkManager& manager = chunk.Manager();
    switch (AccessFor(place)) {
        case Access::Stray:
            KeepStray(place, kind, true);
            manager.RegisterStrayDirectionData(chunk.regionIndex, index, place.x, place.y, place.z,
                                               direction);
            if (storePlacement) {
                manager.RegisterStrayOffsetAndScale(chunk.regionIndex, index, place.x, place.y,
                                                    place.z, offset, scale);
            }
            return;
        case Access::Drop:
            counters.droppedWrites++;
            return;
        case Access::Home:
        case Access::Write:
            break;
    }
    Chunk& target = *place.target;
    target.SetBlockRaw(place.x, place.y, place.z, kind, true);
    target.SetBlockDirectionSimple(place.x, place.y, place.z, direction);
    if (storePlacement) {
        target.SetDecorationOffsetAndScale(place.x, place.y, place.z, offset, scale);
    }
    // As when the decoration is replayed from stray data: its row is meshed.
    target.MaxBlockHeight(place.y + 1);
    // The raw write leaves the column's ground height alone; forget it, as a
    // full write would, so later trees and herds see the decoration.
    HeightRecord(place.kx, place.kz).Set(place.x, place.z, -1);
    if (!place.IsHome()) {
        target.needsSaved = true;
    }
    Changed(place);
}

void GenerationWriter::ForgetCarvedGround() {
    for (const auto& [key, cells] : carvedColumns) {
        int32_t kx = 0, ky = 0, kz = 0;
        DecodeKey(key, kx, ky, kz);
        HeightMapData& record = HeightRecord(kx, kz);
        for (const int32_t cell : cells) {
            record.Set(cell % width, cell / width, -1);
        }
    }
    carvedColumns.clear();
    guardGround.clear();
}

void GenerationWriter::Finish() {
    ForgetCarvedGround();
    ChunkManager& manager = chunk.Manager();
    for (const uint64_t key : changedChunks) {
        int32_t kx = 0, ky = 0, kz = 0;
        DecodeKey(key, kx, ky, kz);
        Chunk* target = Neighbour(kx, ky, kz);
        if (!IsReady(target) || target->meshNeedsLight) {
            continue;
        }
        target->meshNeedsBuilt = false;
        target->meshNeedsLight = true;
        target->meshNeedsCalculated = false;
        manager.AddToCalculateLightingQueue(*target);
    }
    for (const uint64_t key : borderChunks) {
        int32_t kx = 0, ky = 0, kz = 0;
        DecodeKey(key, kx, ky, kz);
        Chunk* neighbour = Neighbour(kx, ky, kz);
        if (neighbour == &chunk || neighbour == nullptr || neighbour->IsRemoved() ||
            neighbour->meshNeedsLight) {
            continue;
        }
        neighbour->meshNeedsLight = true;
        manager.AddToCalculateLightingQueue(*neighbour);
    }
    changedChunks.clear();
    borderChunks.clear();
}

}  // namespace Delvemark::Generators
