/*
 * Holds the behaviour of one chunk: flat per-cell arrays for type, direction, light and state,
 * plus sparse decoration data and ground searches over the column. Construction only sizes and
 * zeroes the arrays; Initialise must follow before positions, the height map or biomes can be
 * used, and it also makes the chunk known to its manager. Reads by coordinates may leave the chunk
 * and walk through neighbours, while the plain per-cell accessors stay inside and reject or
 * default anything else. Per-cell values go through relaxed atomics, and herds and decoration
 * offsets have their own locks.
 */
#include "world/Chunk.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/ChunkManager.h"
#include "world/ChunkMeshManager.h"
#include "world/ColumnChunks.h"

namespace Delvemark {

using BrennixFramework::BrenMaths;

namespace {

// World coordinate of a chunk's first cell along x or z. Wraps at the int32
// range, as all coordinate sums do.
int32_t FirstCell(int32_t chunk, int32_t region, int32_t regionSize, int32_t width) {
    // The region is first turned into chunks, then the sum into cells. With width 16 and
    // regionSize 8, chunk 3 of region 2 starts at 16 * (3 + 2 * 8) = 304.
    return BrenMaths::WrappingMultiply(
        width, BrenMaths::WrappingAdd(chunk, BrenMaths::WrappingMultiply(region, regionSize)));
}

// One step out of the chunk along the first axis that is out of range, in the
// order x below, x above, y below, y above, z below, z above.
bool StepTowardsInside(int32_t& x, int32_t& y, int32_t& z, int32_t width, int32_t height,
                       Direction& direction) {
    // Each call corrects one axis by one chunk and names the side crossed, so callers repeat it
    // until it returns false. With width 16, x = -20 becomes -4 and then 12, two steps to the
    // Left.
    if (x < 0) {
        direction = Direction::Left, x += width;
    } else if (x >= width) {
        direction = Direction::Right, x -= width;
    } else if (y < 0) {
        direction = Direction::Bottom, y += height;
    } else if (y >= height) {
        direction = Direction::Top, y -= height;
    } else if (z < 0) {
        direction = Direction::Back, z += width;
    } else if (z >= width) {
        direction = Direction::Front, z -= width;
    } else {
        return false;
    }
    return true;
}

}  // namespace

Chunk::Chunk(ChunkManager& manager)
    : manager(manager),
      width(manager.chunkWidth),
      height(manager.chunkHeight),
      squaredWidth(manager.chunkWidth * manager.chunkWidth),
      blockCount(manager.chunkWidth * manager.chunkWidth * manager.chunkHeight) {
    // All four arrays share one raw index in 0...blockCount-1, so a cell's type, direction, light
    // and state sit at the same position in each.
    const auto n = static_cast<size_t>(blockCount);
    // Value-initialised: Uncalculated, Top, no light, state 0.
    blocks = std::make_unique<uint16_t[]>(n);
    blockDirections = std::make_unique<int8_t[]>(n);
    lightValues = std::make_unique<uint8_t[]>(n);
    blockState = std::make_unique<int16_t[]>(n);
}

Chunk::~Chunk() = default;

// The chunk must already be owned by a shared_ptr, because shared_from_this throws otherwise; this
// is why the work cannot be done in the constructor.
void Chunk::Initialise(const Index& newRegionIndex, const Index& newChunkIndex,
                       int32_t newSpawnPriority) {
    pipeline.MarkCreated();
    // The region's y is forced to 0, so regions differ only along x and z and height is carried by
    // chunkIndex.y alone.
    regionIndex = Index(newRegionIndex.x, 0, newRegionIndex.z);
    chunkIndex = newChunkIndex;
    spawnPriority = newSpawnPriority;
    // World coordinates of the chunk's cell (0, 0, 0). Every conversion between local and world
    // coordinates below relies on them.
    indexX = FirstCell(chunkIndex.x, regionIndex.x, manager.regionSize, width);
    indexY = BrenMaths::WrappingMultiply(height, chunkIndex.y);
    indexZ = FirstCell(chunkIndex.z, regionIndex.z, manager.regionSize, width);
    heightMap = manager.GetHeightMap(regionIndex, chunkIndex);
    biomeData.assign(static_cast<size_t>(squaredWidth), nullptr);
    // Off the main thread no scene side is made and the pointer stays empty, so its users must
    // test it first.
    if (manager.services.createSceneSide && manager.IsMainThread()) {
        sceneSide = manager.services.createSceneSide(*this);
    }
    // Entering the table lets other code find this chunk, so indices, height map and biome cells
    // are set before this point. Terrain work is registered last, once the chunk can be looked up.
    manager.AddToTable(shared_from_this());
    manager.chunksCreated.fetch_add(1, std::memory_order_relaxed);
    manager.RegisterTerrainNeedsSpawned(*this);
}

// The mark is set before queueing, so whoever takes the chunk from the update queue already finds
// it marked for removal.
void Chunk::FlagToRemove() {
    pipeline.MarkToRemove();
    spawnPriority = 1;
    manager.AddToUpdateQueue(*this, false);
}

void Chunk::FinishedFading() {
    if (sceneSide) {
        sceneSide->FinishedFading();
    }
}

std::string Chunk::ToString() const {
    return chunkIndex.ToString();
}

void Chunk::AddHerd(std::shared_ptr<ChunkHerd> herd) {
    std::lock_guard guard(herdsLock);
    herds.push_back(std::move(herd));
}

// Returns a copy taken under the lock, so callers can iterate while other threads add herds. The
// shared pointers keep the listed herds alive; herds added later are not in the copy.
std::vector<std::shared_ptr<ChunkHerd>> Chunk::Herds() const {
    std::lock_guard guard(herdsLock);
    return herds;
}

// ---- reading

BlockType Chunk::GetBlockType(int32_t x, int32_t y, int32_t z) const {
    // Fast path for cells inside this chunk, which needs no neighbour lookup and no shared_ptr.
    if (Contains(x, y, z)) {
        return GetBlockTypeSimple(x, y, z);
    }
    const Chunk* current = this;
    std::shared_ptr<Chunk> held;
    Direction direction = Direction::Last;
    // The walk finishes x before y and y before z. A missing chunk on that path gives Uncalculated
    // even when the target chunk itself is loaded.
    while (StepTowardsInside(x, y, z, width, height, direction)) {
        // The neighbour is looked up before the assignment lets go of the previous chunk, so
        // current stays alive during the call.
        held = current->GetNeighbourChunk(direction);
        if (!held) {
            return BlockType::Uncalculated;
        }
        current = held.get();
    }
    return current->GetBlockTypeSimple(x, y, z);
}

BlockType Chunk::GetBlockType(const Index& index) const {
    return GetBlockType(index.x, index.y, index.z);
}

const Block& Chunk::GetBlock(int32_t x, int32_t y, int32_t z) const {
    return BlockDatabase::Find(GetBlockType(x, y, z));
}

const Block& Chunk::GetBlock(const Index& index) const {
    return BlockDatabase::Find(GetBlockType(index));
}

// Inverse of the layout x + z * width + y * squaredWidth. With width 16, raw index 1000 gives x =
// 8, y = 3 and z = 232 / 16 = 14.
Index Chunk::ConvertBlockIndex(int32_t rawIndex) const {
    return Index(rawIndex % width, rawIndex / squaredWidth, (rawIndex % squaredWidth) / width);
}

// ---- per-block data

void Chunk::SetBlockRawNoLight(const Index& index, BlockType data) {
    // Cells outside the chunk are ignored without a log entry, and no neighbour is written.
    if (!Contains(index.x, index.y, index.z)) {
        return;
    }
    SetBlockRawNoLight(ConvertBlockIndex(index.x, index.y, index.z), data);
}

void Chunk::SetBlockDirectionSimple(int32_t x, int32_t y, int32_t z, Direction direction) {
    if (!Contains(x, y, z)) {
        Engine::Log::Error(
            fmt::format("Direction written outside chunk {}: {}, {}, {}", ToString(), x, y, z));
        return;
    }
    SetBlockDirectionSimple(ConvertBlockIndex(x, y, z), direction);
}

void Chunk::SetBlockDirectionSimple(const Index& index, Direction direction) {
    SetBlockDirectionSimple(index.x, index.y, index.z, direction);
}

void Chunk::SetBlockDirectionSimple(int32_t rawIndex, Direction direction) {
    const auto value = static_cast<int32_t>(direction);
    // Checked on the full int32 before the value is narrowed to int8. A bad direction is logged,
    // whereas a bad raw index is dropped silently; either way the stored direction stays.
    if (value < -5 || value > 5) {
        Engine::Log::Error(fmt::format("Adding bad block direction: {}", value));
        return;
    }
    if (rawIndex < 0 || rawIndex >= blockCount) {
        return;
    }
    StoreDirection(rawIndex, direction);
}

Direction Chunk::GetBlockDirection(int32_t x, int32_t y, int32_t z) const {
    // Top is also what a fresh cell holds, so an outside cell reads like one whose direction was
    // never set.
    if (!Contains(x, y, z)) {
        return Direction::Top;
    }
    return GetBlockDirection(ConvertBlockIndex(x, y, z));
}

Direction Chunk::GetBlockDirection(const Index& index) const {
    return GetBlockDirection(index.x, index.y, index.z);
}

Direction Chunk::GetBlockDirection(int32_t rawIndex) const {
    if (rawIndex < 0 || rawIndex >= blockCount) {
        return Direction::Top;
    }
    // Relaxed order makes the single read atomic but gives no ordering with the type, light or
    // state of the same cell.
    return static_cast<Direction>(
        std::atomic_ref<int8_t>(blockDirections[static_cast<size_t>(rawIndex)])
            .load(std::memory_order_relaxed));
}

// Offsets count from a corner of the floor, and floorLength shifts x and z back to it. With
// floorLength 2, offset (2, 0, 2) hits the anchor cell itself and (0, 1, 0) the cell two back on
// both axes and one up. The result may lie outside this chunk.
void Chunk::SetDirectionForStructure(int32_t rawIndex, const Index& offset, Direction direction,
                                     int32_t floorLength) {
    const Index local = ConvertBlockIndex(rawIndex);
    SetBlockDirection(local.x - floorLength + offset.x, local.y + offset.y,
                      local.z - floorLength + offset.z, direction);
}

void Chunk::SetDecorationOffsetAndScale(int32_t x, int32_t y, int32_t z, const glm::vec3& offset,
                                        float scale) {
    if (!Contains(x, y, z)) {
        Engine::Log::Error(fmt::format("Decoration placement written outside chunk {}: {}, {}, {}",
                                       ToString(), x, y, z));
        return;
    }
    const glm::vec4 value(offset, scale);
    std::unique_lock guard(offsetsLock);
    // Zero is what the getter answers for an absent entry, so storing all zeros erases instead and
    // the map holds only decorated cells.
    if (value == glm::vec4(0.0f)) {
        offsetsAndScale.erase(ConvertBlockIndex(x, y, z));
    } else {
        offsetsAndScale[ConvertBlockIndex(x, y, z)] = value;
    }
}

glm::vec4 Chunk::GetDecorationOffsetAndScale(int32_t x, int32_t y, int32_t z) const {
    if (!Contains(x, y, z)) {
        return glm::vec4(0.0f);
    }
    std::shared_lock guard(offsetsLock);
    const auto found = offsetsAndScale.find(ConvertBlockIndex(x, y, z));
    return found == offsetsAndScale.end() ? glm::vec4(0.0f) : found->second;
}

void Chunk::SetBlockState(int32_t x, int32_t y, int32_t z, int32_t state) {
    if (!Contains(x, y, z)) {
        return;
    }
    // Without this test the cast to int16 would wrap, turning 40000 into -25536. A rejected state
    // leaves the old one in place.
    if (state < INT16_MIN || state > INT16_MAX) {
        Engine::Log::Error(fmt::format("Adding bad block state: {}", state));
        return;
    }
    std::atomic_ref<int16_t>(blockState[static_cast<size_t>(ConvertBlockIndex(x, y, z))])
        .store(static_cast<int16_t>(state), std::memory_order_relaxed);
}

int32_t Chunk::GetBlockState(int32_t x, int32_t y, int32_t z) const {
    if (!Contains(x, y, z)) {
        return 0;
    }
    return std::atomic_ref<int16_t>(blockState[static_cast<size_t>(ConvertBlockIndex(x, y, z))])
        .load(std::memory_order_relaxed);
}

// The light value is checked, but rawIndex is a precondition: it must lie in 0...blockCount-1.
void Chunk::SetLightValue(int32_t rawIndex, int32_t light) {
    if (light < 0 || light > UINT8_MAX) {
        Engine::Log::Error(fmt::format("Adding bad light value: {}", light));
        return;
    }
    std::atomic_ref<uint8_t>(lightValues[static_cast<size_t>(rawIndex)])
        .store(static_cast<uint8_t>(light), std::memory_order_relaxed);
}

glm::vec2 Chunk::GetLightIntensityAtPosition(int32_t x, int32_t y, int32_t z) const {
    // Cells outside the chunk count as light 0; the neighbour's light is not consulted.
    const int32_t light = Contains(x, y, z) ? GetLightValue(x, y, z) : 0;
    const float intensity =
        manager.services.lighting->LightValueToIntensity(static_cast<float>(light));
    return glm::vec2(intensity, intensity);
}

Biomes::Biome* Chunk::GetBiome(int32_t x, int32_t z) const {
    const auto cell = static_cast<size_t>(x + z * width);
    // A negative x or z is caught here before cell is used as an index. The size test covers a
    // chunk not yet initialised, whose biome list is still empty. The answer is also null for a
    // column with no biome assigned.
    if (x < 0 || x >= width || z < 0 || z >= width || cell >= biomeData.size()) {
        return nullptr;
    }
    return biomeData[cell];
}

// ---- neighbours and positions

std::shared_ptr<Chunk> Chunk::GetNeighbourChunk(Direction direction) const {
    // The direct link is tried first; the manager's table is searched only when no link answers.
    // The result may be empty, so callers must test it.
    std::shared_ptr<Chunk> neighbour;
    if (neighbourLinks.TryGet(direction, neighbour)) {
        return neighbour;
    }
    return manager.GetChunk(regionIndex, chunkIndex.GetAdjacentIndex(direction));
}

Index Chunk::PositionToBlockIndex(const glm::vec3& position) const {
    return Index(position - glm::vec3(static_cast<float>(indexX), static_cast<float>(indexY),
                                      static_cast<float>(indexZ)));
}

Index Chunk::PositionToBlockIndex(const glm::vec3& position, const glm::vec3& normal) const {
    // Steps 0.05 against the surface normal, so a point on a face falls to the side behind that
    // face. A hit at y = 5 with normal (0, 1, 0) is looked up at y = 4.95.
    return PositionToBlockIndex(position - normal * 0.05f);
}

glm::vec3 Chunk::BlockIndexToPosition(const Index& index) const {
    return BlockIndexToPosition(index.x, index.y, index.z);
}

glm::vec3 Chunk::BlockIndexToPosition(int32_t x, int32_t y, int32_t z) const {
    // Both parts are converted before adding, so the sum cannot overflow int32 near the edge of
    // the world range. Floats hold whole numbers exactly only up to 16777216.
    return glm::vec3(static_cast<float>(indexX) + static_cast<float>(x),
                     static_cast<float>(indexY) + static_cast<float>(y),
                     static_cast<float>(indexZ) + static_cast<float>(z));
}

// ---- queries

bool Chunk::CheckForAir(const Index& index) const {
    for (Direction d : {Direction::Back, Direction::Front, Direction::Left, Direction::Right,
                        Direction::Bottom}) {
        if (GetBlockType(index.GetAdjacentIndex(d)) == BlockType::Air) {
            return true;
        }
    }
    return false;
}

bool Chunk::CheckForWater(const Index& index) const {
    for (Direction d : {Direction::Back, Direction::Front, Direction::Left, Direction::Right}) {
        if (GetBlockType(index.GetAdjacentIndex(d)) == BlockType::Water) {
            return true;
        }
    }
    const BlockType above = GetBlockType(index.GetAdjacentIndex(Direction::Top));
    return above == BlockType::Water || above == BlockType::PlayerPlacedWater;
}

// The first match in table order wins, Top first and Bottom last. The offset points 0.1 towards
// the matching neighbour and is zeroed when nothing matches.
bool Chunk::CheckForBlockType(const Index& index, BlockType blockType, glm::vec3& offset) const {
    struct Step {
        Direction direction;
        glm::vec3 offset;
    };
    static const Step steps[] = {
        {Direction::Top, {0.0f, 0.1f, 0.0f}},   {Direction::Back, {0.0f, 0.0f, -0.1f}},
        {Direction::Front, {0.0f, 0.0f, 0.1f}}, {Direction::Left, {-0.1f, 0.0f, 0.0f}},
        {Direction::Right, {0.1f, 0.0f, 0.0f}}, {Direction::Bottom, {0.0f, -0.1f, 0.0f}},
    };
    for (const Step& step : steps) {
        if (GetBlockType(index.GetAdjacentIndex(step.direction)) == blockType) {
            offset = step.offset;
            return true;
        }
    }
    offset = glm::vec3(0.0f);
    return false;
}

int32_t Chunk::GetGroundPosition(int32_t x, int32_t z) {
    ColumnChunks column(*this);
    return GetGroundPosition(x, z, column);
}

int32_t Chunk::GetGroundPosition(int32_t x, int32_t z, ColumnChunks& column) {
    if (x < 0 || x >= width || z < 0 || z >= width) {
        return -1;
    }
    const int32_t stored = heightMap->Get(x, z);
    // A ground found by the search is at least 1, so a positive entry is a finished result.
    // Columns without ground store -1 and are searched again on each call.
    if (stored > 0) {
        return stored;
    }
    const int32_t ground = GroundBelowTop(x, z, column);
    heightMap->Set(x, z, ground);
    return ground;
}

// Runs the same search but neither reads nor fills the height map, so it reflects the blocks as
// they are now.
int32_t Chunk::CalculateGroundPosition(int32_t x, int32_t z) const {
    ColumnChunks column(*this);
    return GroundBelowTop(x, z, column);
}

int32_t Chunk::GroundBelowTop(int32_t x, int32_t z, ColumnChunks& column) const {
    const TerrainGeneration& terrain = *manager.services.terrain;
    // World row where the search starts; blocks above it are not seen.
    int32_t n = terrain.SeaLevel() + terrain.MaxTerrainHeight();
    // Walks down one chunk of the column at a time instead of looking every
    // row's chunk up again. A missing chunk reads as Uncalculated.
    while (n >= 1) {
        const int32_t localY = n - indexY;
        // Division rounded down, since plain integer division rounds towards zero. With height 64,
        // localY = -24 gives steps -1 and row 40, and localY = -64 gives steps -1 and row 0.
        const int32_t steps = localY >= 0 ? localY / height : -((-localY - 1) / height) - 1;
        const int32_t row = localY - steps * height;
        const Chunk* rowChunk = column.AtStep(steps);
        if (rowChunk == nullptr) {
            // Skips the rest of the missing chunk: row + 1 rows down is the top row of the chunk
            // below.
            n -= row + 1;
            continue;
        }
        for (int32_t r = row; r >= 0 && n >= 1; r--, n--) {
            if (!IsEmptyBlockType(rowChunk->GetBlockTypeSimple(x, r, z))) {
                return n;
            }
        }
    }
    return -1;
}

void Chunk::CalculateHeightMap() {
    ColumnChunks column(*this);
    for (int32_t z = 0; z < width; z++) {
        for (int32_t x = 0; x < width; x++) {
            // One above the ground, so a column without ground contributes 0 and cannot raise the
            // maximum.
            MaxBlockHeight(GetGroundPosition(x, z, column) + 1);
        }
    }
}

glm::vec4 Chunk::GetTopBlockColor(int32_t x, int32_t z) {
    Direction direction = Direction::Last;
    if (x < 0) {
        direction = Direction::Left, x += width;
    } else if (x >= width) {
        direction = Direction::Right, x -= width;
    } else if (z < 0) {
        direction = Direction::Back, z += width;
    } else if (z >= width) {
        direction = Direction::Front, z -= width;
    }
    // Only one axis was corrected above. The neighbour's own call handles the other, so a corner
    // such as x = -1, z = width goes Left and then Front.
    if (direction != Direction::Last) {
        std::shared_ptr<Chunk> neighbour = GetNeighbourChunk(direction);
        return neighbour ? neighbour->GetTopBlockColor(x, z) : glm::vec4(0.0f);
    }
    const int32_t ground = GetGroundPosition(x, z);
    // Ground is a world row and may belong to another chunk of the column, which GetBlockType
    // reaches by stepping vertically.
    const BlockType type = GetBlockType(x, ground - indexY, z);
    if (IsEmptyBlockType(type)) {
        return glm::vec4(0.0f);
    }
    return BlockDatabase::Find(type).mapPreviewColour;
}

int32_t Chunk::UnderwaterPosition(int32_t x, int32_t z) const {
    if (x < 0 || x >= width || z < 0 || z >= width) {
        return -1;
    }
    int32_t lowest = -1;
    int32_t highest = -1;
    for (int32_t y = 0; y < height; y++) {
        if (GetBlockTypeSimple(x, y, z) == BlockType::Water) {
            if (lowest < 0) {
                lowest = y;
            }
            highest = y;
        }
    }
    // At least two different water rows are needed; a single one gives -1. The bounds are local
    // rows, and rows between them are not checked for being water.
    if (highest > 0 && lowest < highest) {
        return manager.services.threadedRandom->Next(lowest, highest);
    }
    return -1;
}

std::optional<Index> Chunk::TryFindDryLand() {
    const int32_t seaLevel = manager.services.terrain->SeaLevel();
    for (int32_t x = 0; x < width; x++) {
        for (int32_t z = 0; z < width; z++) {
            const int32_t ground = GetGroundPosition(x, z);
            // Local row just above the ground. With ground 70 and indexY 64 it is 7, and rows 8
            // and 9 must then be empty. Cells in missing chunks read as Uncalculated and so count
            // as empty.
            const int32_t row = ground - indexY + 1;
            if (ground > seaLevel && IsEmptyBlockType(GetBlockType(x, row + 1, z)) &&
                IsEmptyBlockType(GetBlockType(x, row + 2, z))) {
                return Index(x, row, z);
            }
        }
    }
    return std::nullopt;
}

bool Chunk::HoldsBlocks() const {
    for (int32_t raw = 0; raw < blockCount; raw++) {
        if (static_cast<int32_t>(GetBlockTypeSimple(raw)) > static_cast<int32_t>(BlockType::Air)) {
            return true;
        }
    }
    return false;
}

void Chunk::MaxBlockHeight(int32_t value) {
    // The stored maximum stays a valid row, at most height - 1.
    const int32_t capped = std::min(value, height - 1);
    int32_t current = maxBlockHeight.load();
    // A failed exchange reloads current, so the loop ends once another thread has stored a value
    // at least as high. The maximum never drops here.
    while (value > current && !maxBlockHeight.compare_exchange_weak(current, capped)) {
    }
}

// An estimate. The arrays take 6 bytes per cell, so width 16 and height 64 give 16384 cells and
// 98304 bytes. Herds and the height map's contents are not counted.
size_t Chunk::MemoryUsage() const {
    const auto n = static_cast<size_t>(blockCount);
    size_t bytes =
        sizeof(Chunk) + n * (sizeof(uint16_t) + sizeof(int8_t) + sizeof(uint8_t) + sizeof(int16_t));
    bytes += biomeData.capacity() * sizeof(Biomes::Biome*);
    {
        std::shared_lock guard(offsetsLock);
        // Node, key, value and bucket of each entry.
        bytes += offsetsAndScale.size() *
                 (sizeof(void*) + sizeof(int32_t) + sizeof(glm::vec4) + sizeof(size_t));
        bytes += offsetsAndScale.bucket_count() * sizeof(void*);
    }
    return bytes;
}

}  // namespace Delvemark
