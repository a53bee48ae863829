/*
 * Carries out one chunk's generation writes in the live world, including those that land in
 * neighbouring chunks. Writing calls turn home-relative coordinates into a target chunk and local
 * cell, and the state of that chunk decides whether the write happens now, waits until the chunk
 * is generated, or is dropped. Direct writes note which chunks changed and which only touch a
 * changed face. Finish must follow the last write: it forgets outdated ground heights, queues the
 * noted chunks for lighting and discards pending writes for neighbours that are ready.
 */
#include "generation/GenerationWriter.h"

#include "generation/TerrainPrediction.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

namespace {

// Rounds towards minus infinity for a positive size. With size 16, -1 and -16 both give -1 and -17
// gives -2. Adding 1 before negating keeps exact multiples in their own chunk and avoids overflow
// at the smallest int32_t.
int32_t FloorDivide(int32_t value, int32_t size) {
    return value >= 0 ? value / size : -((-(value + 1)) / size) - 1;
}

// Each offset occupies 16 bits, and the cast through int16_t restores its sign: 0xFFFF comes back
// as -1, not 65535. Offsets must therefore fit in -32768 to 32767.
void DecodeKey(uint64_t key, int32_t& kx, int32_t& ky, int32_t& kz) {
    kx = static_cast<int16_t>(key & 0xFFFFu);
    ky = static_cast<int16_t>((key >> 16) & 0xFFFFu);
    kz = static_cast<int16_t>((key >> 32) & 0xFFFFu);
}

// Null counts as not ready, so callers may test a lookup result directly and dereference it once
// this returns true.
bool IsReady(const Chunk* target) {
    return target != nullptr && !target->terrainNeedsGenerated && !target->IsRemoved();
}

}  // namespace

GenerationWriter::GenerationWriter(Chunk& chunk, int32_t terrainTop, PendingWrites* pending,
                                   TerrainPrediction* prediction)
    : chunk(chunk),
      pending(pending),
      prediction(prediction),
      origin{chunk.indexX, chunk.indexY, chunk.indexZ, chunk.chunkIndex.y},
      width(chunk.Width()),
      height(chunk.Height()),
      terrainTop(terrainTop),
      chunkX(FloorDivide(chunk.indexX, chunk.Width())),
      chunkZ(FloorDivide(chunk.indexZ, chunk.Width())) {}

// ---- where cells lie

GenerationWriter::Place GenerationWriter::Resolve(int32_t x, int32_t y, int32_t z) {
    // The home chunk is the short path: its local coordinates are the given ones, with no division
    // or lookup.
    if (chunk.Contains(x, y, z)) {
        return HomePlace(x, y, z);
    }
    Place place;
    place.kx = FloorDivide(x, width);
    place.ky = FloorDivide(y, height);
    place.kz = FloorDivide(z, width);
    place.x = x - place.kx * width;
    place.y = y - place.ky * height;
    place.z = z - place.kz * width;
    // May be null when the manager has no such chunk; the offsets and local cell are still valid,
    // so the write can be held for it.
    place.target = Neighbour(place.kx, place.ky, place.kz);
    return place;
}

GenerationWriter::Place GenerationWriter::HomePlace(int32_t x, int32_t y, int32_t z) const {
    Place place;
    place.target = &chunk;
    place.x = x, place.y = y, place.z = z;
    return place;
}

// Looks a chunk up by its offset from home, first in a one-entry memo, then in the pass's map, and
// last in the manager. A null answer is stored as well, so a missing chunk is asked for once and
// stays missing for this writer.
Chunk* GenerationWriter::Neighbour(int32_t kx, int32_t ky, int32_t kz) {
    if (kx == 0 && ky == 0 && kz == 0) {
        return &chunk;
    }
    const uint64_t key = Key(kx, ky, kz);
    // Runs of cells tend to hit the same neighbour, and this skips the hash lookup for them. The
    // flag is needed because lastKey means nothing before the first lookup.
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
    // Tested before closedToGeneration is read, since the target may be null here.
    if (!IsReady(place.target)) {
        return Access::Later;
    }
    return place.target->closedToGeneration ? Access::Drop : Access::Write;
}

// Holds a write for a chunk that is not ready and returns whether it was taken; false leaves the
// caller to find another way. With height 32 and terrainTop 128, row 3 starts at 96 and is
// accepted, while row 4 starts at 128 and is refused.
bool GenerationWriter::Pend(const Place& place, PendingWrite write) {
    const int32_t row = chunk.chunkIndex.y + place.ky;
    // Chunks above the terrain are never generated, so they take stray data.
    if (pending == nullptr || row * height >= terrainTop) {
        return false;
    }
    counters.strayWrites++;
    // Callers fill in only what to write; the cell, local to the target chunk, is set here so that
    // ApplyPending can use it unchanged.
    write.x = place.x, write.y = place.y, write.z = place.z;
    pending->Add(PendingWrites::Key(chunkX + place.kx, row, chunkZ + place.kz), write);
    return true;
}

Index GenerationWriter::StrayIndex(const Place& place) const {
    return Index(chunk.chunkIndex.x + place.kx, chunk.chunkIndex.y + place.ky,
                 chunk.chunkIndex.z + place.kz);
}

void GenerationWriter::KeepStray(const Place& place, BlockType data, bool overwriteExisting) {
    counters.strayWrites++;
    chunk.Manager().RegisterStrayBlock(chunk.regionIndex, StrayIndex(place), place.x, place.y,
                                       place.z, data, overwriteExisting);
}

// Keyed with row 0 whatever the chunk's height, because chunks stacked above each other share one
// height record.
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

// Notes a write for Finish. The home chunk is not listed as changed, but its border cells still
// list the neighbours they face. With width 16 and height 32, home cell (0, 31, 5) adds the chunks
// at (-1, 0, 0) and (0, 1, 0); a corner cell adds three, and diagonal chunks are not added.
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

// ---- reads

BlockType GenerationWriter::GetBlockType(int32_t x, int32_t y, int32_t z) {
    const Place place = Resolve(x, y, z);
    // Only a missing chunk reads as Uncalculated here; one that exists is read whatever stage it
    // has reached.
    if (place.target == nullptr) {
        return BlockType::Uncalculated;
    }
    return place.target->GetBlockTypeSimple(place.x, place.y, place.z);
}

// The prediction works in world coordinates, hence the added origin.
bool GenerationWriter::StopsCarving(int32_t x, int32_t y, int32_t z) {
    if (prediction == nullptr) {
        return BlockWriter::StopsCarving(x, y, z);
    }
    return prediction->MayBeWaterOrSand(origin.indexX + x, origin.indexY + y, origin.indexZ + z);
}

// Gives the world height of the ground in a column. With a prediction the answer comes straight
// from it; otherwise the column is scanned down from terrainTop and the result remembered until
// Carve digs the ground away or the pass ends. The result is -1 when nothing solid is found down
// to height 1.
int32_t GenerationWriter::GuardGround(const Place& place) {
    const Chunk& target = *place.target;
    const int32_t worldX = target.indexX + place.x;
    const int32_t worldZ = target.indexZ + place.z;
    if (prediction != nullptr) {
        return prediction->NaturalGround(worldX, worldZ);
    }
    const uint64_t key = ColumnKey(worldX, worldZ);
    if (const auto found = guardGround.find(key); found != guardGround.end()) {
        return found->second;
    }
    // Where a chunk of the column is missing or not generated, the ground is
    // taken to be as high as that chunk.
    counters.groundRescans++;
    int32_t ground = -1;
    int32_t n = terrainTop;
    while (n >= 1 && ground < 0) {
        // Each outer round handles one chunk of the column. With the origin at 32 and height 32, n
        // = 70 gives local 38, so ky = 1 and row 6; the inner loop runs down to row 0, and the
        // next round starts at n = 63, row 31 of the home chunk.
        const int32_t localY = n - origin.indexY;
        const int32_t ky = FloorDivide(localY, height);
        int32_t row = localY - ky * height;
        const Chunk* column = Neighbour(place.kx, ky, place.kz);
        // The home chunk is exempt because it is read during its own pass, whatever its flags say.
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

// ---- writes

void GenerationWriter::SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool, bool,
                                bool overwriteExisting, bool caveGeneration) {
    const Place place = Resolve(x, y, z);
    // Describes the write in full before routing, so it can be repeated later by ApplyPending. For
    // a carve the block type is carried along but not used there.
    PendingWrite later;
    later.kind = caveGeneration ? PendingWrite::Kind::Carve : PendingWrite::Kind::Block;
    later.data = data;
    later.overwriteExisting = overwriteExisting;
    Route(
        place, later,
        [&] {
            if (caveGeneration) {
                Carve(place, x, y, z);
            } else {
                WriteBlock(place, data, overwriteExisting);
            }
        },
        [&] { KeepStray(place, data, overwriteExisting); });
}

void GenerationWriter::WriteBlock(const Place& place, BlockType data, bool overwriteExisting) {
    // Light and mesh updates are gathered and queued once by Finish.
    place.target->SetBlock(place.x, place.y, place.z, data, false, false, overwriteExisting, false);
    Changed(place);
}

// The comparison with `from` happens when the write lands, not when it is requested. A held write
// therefore takes `from` with it, and ApplyPending makes the same test on the cell as it is then.
void GenerationWriter::ReplaceBlock(int32_t x, int32_t y, int32_t z, BlockType from, BlockType to) {
    const Place place = Resolve(x, y, z);
    PendingWrite later;
    later.kind = PendingWrite::Kind::Replace;
    later.data = to;
    later.replaced = from;
    Route(
        place, later,
        [&] {
            if (place.target->GetBlockTypeSimple(place.x, place.y, place.z) == from) {
                WriteBlock(place, to, true);
            }
        },
        // Without pending writes the cell reads as not generated: nothing to replace.
        [] {});
}

// Empties one cell and removes a plant standing on it. `place` says where the cell lies, while x,
// y, z stay relative to the home chunk, so that the cell above can be resolved even when it
// belongs to another chunk.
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
    // The column is packed into one number: x = 3, z = 2 with width 16 gives 35, which
    // ForgetCarvedGround unpacks as 35 % 16 and 35 / 16. Being a set, it holds a column once
    // however many of its cells are carved.
    carvedColumns[Key(place.kx, 0, place.kz)].insert(place.x + place.z * width);
    const auto column =
        guardGround.find(ColumnKey(target.indexX + place.x, target.indexZ + place.z));
    // The + 1 covers a decoration counted as ground. With a remembered ground of 70, carving at
    // world height 69 or above forgets it, while carving at 60 keeps it.
    if (column != guardGround.end() && column->second <= target.indexY + place.y + 1) {
        // The ground itself, or a decoration on it, is going.
        guardGround.erase(column);
    }
    target.needsSaved = true;
    Changed(place);

    // A plant standing on the carved cell goes with it.
    const Place above = Resolve(x, y + 1, z);
    switch (AccessFor(above)) {
        case Access::Later: {
            PendingWrite write;
            // The cell above cannot be judged yet, so the check for a decoration is held along
            // with the removal. If Pend refuses it, nothing further is done.
            write.kind = PendingWrite::Kind::RemoveDecoration;
            Pend(above, write);
            return;
        }
        case Access::Drop:
            return;
        case Access::Home:
        case Access::Write:
            RemoveDecoration(above);
            return;
    }
}

// Looks at the type first so that an ordinary block above a carved cell stays. It clears through
// WriteBlock rather than Carve, so the removal does not climb further up the column.
void GenerationWriter::RemoveDecoration(const Place& place) {
    const BlockType type = place.target->GetBlockTypeSimple(place.x, place.y, place.z);
    if (BlockDatabase::Find(type).isDecoration) {
        WriteBlock(place, BlockType::Air, true);
    }
}

void GenerationWriter::SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) {
    const Place place = Resolve(x, y, z);
    PendingWrite later;
    later.kind = PendingWrite::Kind::Facing;
    later.direction = direction;
    Route(
        place, later,
        [&] {
            place.target->SetBlockDirectionSimple(place.x, place.y, place.z, direction);
            Changed(place);
        },
        [&] {
            chunk.Manager().RegisterStrayDirectionData(chunk.regionIndex, StrayIndex(place),
                                                       place.x, place.y, place.z, direction);
        });
}

void GenerationWriter::PlaceDecoration(int32_t x, int32_t y, int32_t z, BlockType kind,
                                       Direction direction, const glm::vec3& offset, float scale,
                                       bool storePlacement) {
    const Place place = Resolve(x, y, z);
    PendingWrite later;
    later.kind = PendingWrite::Kind::Decoration;
    later.data = kind;
    later.direction = direction;
    later.offset = offset;
    later.scale = scale;
    later.storePlacement = storePlacement;
    Route(
        place, later, [&] { Decorate(place, kind, direction, offset, scale, storePlacement); },
        [&] {
            const Index index = StrayIndex(place);
            ChunkManager& manager = chunk.Manager();
            // Overwrites, to match Decorate, which writes the block without looking at what is
            // there. The manager keeps block, facing and placement as separate entries for the
            // same cell.
            KeepStray(place, kind, true);
            manager.RegisterStrayDirectionData(chunk.regionIndex, index, place.x, place.y, place.z,
                                               direction);
            if (storePlacement) {
                manager.RegisterStrayOffsetAndScale(chunk.regionIndex, index, place.x, place.y,
                                                    place.z, offset, scale);
            }
        });
}

// Writes block, facing and optional placement into a chunk that can be written now. Both
// PlaceDecoration and ApplyPending end here, so a held decoration gets the same treatment as a
// direct one.
void GenerationWriter::Decorate(const Place& place, BlockType kind, Direction direction,
                                const glm::vec3& offset, float scale, bool storePlacement) {
    Chunk& target = *place.target;
    target.SetBlockRaw(place.x, place.y, place.z, kind, true);
    target.SetBlockDirectionSimple(place.x, place.y, place.z, direction);
    if (storePlacement) {
        target.SetDecorationOffsetAndScale(place.x, place.y, place.z, offset, scale);
    }
    // As when the decoration is replayed from stray data: its row is meshed.
    target.MaxBlockHeight(place.y + 1);
    // The raw write leaves the column's ground height alone; forget it, as a
    // full write would.
    HeightRecord(place.kx, place.kz).Set(place.x, place.z, -1);
    if (!place.IsHome()) {
        target.needsSaved = true;
    }
    Changed(place);
}

// Replays, in list order, the writes other chunks held for this one. Their cells are already local
// to this chunk, so they need no resolving, and for Carve they double as the home-relative
// coordinates.
void GenerationWriter::ApplyPending(const std::vector<PendingWrite>& writes) {
    for (const PendingWrite& write : writes) {
        const Place place = HomePlace(write.x, write.y, write.z);
        switch (write.kind) {
            case PendingWrite::Kind::Block:
                WriteBlock(place, write.data, write.overwriteExisting);
                break;
            case PendingWrite::Kind::Replace:
                // Tested now because an earlier write in the same list may have changed the cell.
                if (chunk.GetBlockTypeSimple(write.x, write.y, write.z) == write.replaced) {
                    WriteBlock(place, write.data, true);
                }
                break;
            case PendingWrite::Kind::Carve:
                Carve(place, write.x, write.y, write.z);
                break;
            case PendingWrite::Kind::RemoveDecoration:
                RemoveDecoration(place);
                break;
            case PendingWrite::Kind::Decoration:
                Decorate(place, write.data, write.direction, write.offset, write.scale,
                         write.storePlacement);
                break;
            case PendingWrite::Kind::Facing:
                chunk.SetBlockDirectionSimple(write.x, write.y, write.z, write.direction);
                break;
        }
    }
}

// ---- the end of the pass

void GenerationWriter::ForgetCarvedGround() {
    // Setting -1 forgets the stored height. Doing it here touches each carved column once instead
    // of once per carved cell.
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
    // Must come before the end of the pass, as it empties the carved columns and remembered ground
    // that only this writer holds.
    ForgetCarvedGround();
    ChunkManager& manager = chunk.Manager();
    // Runs before the border loop on purpose. A chunk in both sets gets all three mesh flags set
    // here, and the border loop then skips it because meshNeedsLight is already true; in the
    // reverse order this loop would skip it and leave the other two flags as they were.
    for (const uint64_t key : changedChunks) {
        int32_t kx = 0, ky = 0, kz = 0;
        DecodeKey(key, kx, ky, kz);
        Chunk* target = Neighbour(kx, ky, kz);
        // A chunk already waiting for light is passed over, so it is not queued a second time.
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
        // A write just across the border can list the home chunk itself, which is left out here.
        if (neighbour == &chunk || neighbour == nullptr || neighbour->IsRemoved() ||
            neighbour->meshNeedsLight) {
            continue;
        }
        neighbour->meshNeedsLight = true;
        manager.AddToCalculateLightingQueue(*neighbour);
    }
    changedChunks.clear();
    borderChunks.clear();
    if (pending != nullptr) {
        // A ready neighbour takes writes directly, so nothing needs to wait for it. The home chunk
        // does not appear in this map, because Neighbour returns it before any lookup.
        for (const auto& [key, neighbour] : neighbours) {
            if (IsReady(neighbour.get())) {
                int32_t kx = 0, ky = 0, kz = 0;
                DecodeKey(key, kx, ky, kz);
                // Offsets become absolute chunk positions exactly as in Pend, or the keys would
                // not match: chunkX = 5 with kx = -1 names chunk 4.
                pending->Drop(
                    PendingWrites::Key(chunkX + kx, chunk.chunkIndex.y + ky, chunkZ + kz));
            }
        }
    }
}

}  // namespace Delvemark::Generators
