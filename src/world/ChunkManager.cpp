#include "world/ChunkManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/ChunkMeshManager.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

ChunkManager* ChunkManager::Instance = nullptr;
int32_t ChunkManager::HalfChunkWidth = 8;
int32_t ChunkManager::ChunkWidthMinus1 = 15;
int32_t ChunkManager::ChunkHeightMinus1 = 31;
std::recursive_mutex ChunkManager::ChunkBuilderThreadLock;

namespace {

// Sizes that break the grid arithmetic fall back to the defaults.
ChunkManagerSettings Checked(ChunkManagerSettings settings) {
    const ChunkManagerSettings defaults;
    if (settings.chunkWidth <= 0 || settings.chunkHeight <= 0 || settings.meshCount <= 0 ||
        settings.chunkHeight % settings.meshCount != 0) {
        Engine::Log::Error(
            fmt::format("Invalid chunk sizes {} x {} with {} sections; using {} x {} with {}",
                        settings.chunkWidth, settings.chunkHeight, settings.meshCount,
                        defaults.chunkWidth, defaults.chunkHeight, defaults.meshCount));
        settings.chunkWidth = defaults.chunkWidth;
        settings.chunkHeight = defaults.chunkHeight;
        settings.meshCount = defaults.meshCount;
    }
    if (settings.regionSize <= 0) {
        settings.regionSize = defaults.regionSize;
    }
    settings.maxSpawnRange = std::clamp(settings.maxSpawnRange, 1, 31);
    return settings;
}

}  // namespace

ChunkManager::ChunkManager(const ChunkManagerSettings& requested, ChunkServices chosen)
    : ChunkManager(Checked(requested), std::move(chosen), CheckedSettings{}) {}

// Checked once: the fallback is logged once, not once per member.
ChunkManager::ChunkManager(const ChunkManagerSettings& checked, ChunkServices chosen,
                           CheckedSettings)
    : chunkWidth(checked.chunkWidth),
      chunkHeight(checked.chunkHeight),
      meshCount(checked.meshCount),
      regionSize(checked.regionSize),
      squaredWidth(chunkWidth * chunkWidth),
      unloadExtraRange(checked.unloadExtraRange),
      minSpawnHeight(checked.minSpawnHeight),
      maxSpawnHeight(checked.maxSpawnHeight),
      startingAreaSize(checked.startingAreaSize),
      services(std::move(chosen)),
      emptyChunks(&Chunk::generateQueueMask, checked.maxSpawnRange),
      chunksToLight(&Chunk::lightQueueMask, checked.maxSpawnRange),
      unCalculatedChunks(&Chunk::calculateQueueMask, checked.maxSpawnRange),
      chunksToUpdate(&Chunk::buildQueueMask, checked.maxSpawnRange),
      maxSpawnRange(checked.maxSpawnRange),
      mainThread(std::this_thread::get_id()) {
    services.WithDefaults();
    if (services.threadedRandom == nullptr) {
        ownRandom = std::make_unique<BrennixFramework::Random>(0);
        services.threadedRandom = ownRandom.get();
    }
    allChunkData.reserve(4);
    heightMapData.reserve(4);
    unSpawnedData.reserve(4);
    unSpawnedDirectionsData.reserve(4);
    unSpawnedOffsetAndScaleData.reserve(4);
    meshBuilders.reserve(MaxMeshBuilders);
    InitialiseMasks();
    InitialiseDirectionsData();
}

ChunkManager::~ChunkManager() {
    ResetChunkData();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ChunkManager::Start(std::optional<int32_t> savedChunkRange) {
    Instance = this;
    MarkMainThread();
    HalfChunkWidth = chunkWidth / 2;
    ChunkWidthMinus1 = chunkWidth - 1;
    ChunkHeightMinus1 = chunkHeight - 1;
    if (savedChunkRange.has_value()) {
        MaxSpawnRange(*savedChunkRange);
    }
    InitialiseMasks();
    InitialiseDirectionsData();
    std::lock_guard guard(ChunkBuilderThreadLock);
    meshBuilders.clear();
    for (int32_t i = 0; i < InitialMeshBuilders; i++) {
        meshBuilders.push_back(services.createMeshBuilder(*this, false));
    }
    playerDedicatedBuilder = services.createMeshBuilder(*this, true);
    playerDedicatedBuilder->isInstant = true;
}

bool ChunkManager::IsMainThread() const {
    return mainThread.load() == std::this_thread::get_id();
}

void ChunkManager::MarkMainThread() {
    mainThread.store(std::this_thread::get_id());
}

// ---- the chunk table

std::shared_ptr<Chunk> ChunkManager::SpawnChunk(const Index& regionIndex, const Index& chunkIndex,
                                                int32_t spawnPriority) {
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    auto chunk = std::make_shared<Chunk>(*this);
    chunk->Initialise(region, local, spawnPriority);
    return chunk;
}

Index ChunkManager::ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const {
    return Delvemark::ChunkIndexToRegion(existingRegion, chunkIndex, regionSize);
}

std::shared_ptr<Chunk> ChunkManager::GetChunk(const Index& regionIndex, const Index& index) const {
    int64_t regionKey = 0;
    int64_t chunkKey = 0;
    if (index.x >= 0 && index.x < regionSize && index.z >= 0 && index.z < regionSize &&
        regionIndex.y == 0) {
        regionKey = regionIndex.ComputeHash();
        chunkKey = index.ComputeHash();
    } else {
        Index local = index;
        const Index region = ChunkIndexToRegion(regionIndex, local);
        regionKey = region.ComputeHash();
        chunkKey = local.ComputeHash();
    }
    std::shared_lock guard(chunkTableLock);
    const auto region = allChunkData.find(regionKey);
    if (region == allChunkData.end()) {
        return nullptr;
    }
    const auto chunk = region->second.find(chunkKey);
    return chunk == region->second.end() ? nullptr : chunk->second;
}

std::shared_ptr<Chunk> ChunkManager::GetChunk(const Index& regionIndex, int32_t x, int32_t y,
                                              int32_t z) const {
    return GetChunk(regionIndex, Index(x, y, z));
}

void ChunkManager::EnsureRegion(const Index& regionIndex) {
    const Index region(regionIndex.x, 0, regionIndex.z);
    std::unique_lock guard(chunkTableLock);
    allChunkData.try_emplace(region.ComputeHash());
}

void ChunkManager::AddToTable(const std::shared_ptr<Chunk>& chunk) {
    std::unique_lock guard(chunkTableLock);
    allChunkData[chunk->regionIndex.ComputeHash()][chunk->chunkIndex.ComputeHash()] = chunk;
}

bool ChunkManager::RemoveFromTable(Chunk& chunk) {
    std::unique_lock guard(chunkTableLock);
    const auto region = allChunkData.find(chunk.regionIndex.ComputeHash());
    if (region == allChunkData.end()) {
        return false;
    }
    const auto entry = region->second.find(chunk.chunkIndex.ComputeHash());
    // Only this chunk's own entry: a newer chunk at the same place stays.
    if (entry == region->second.end() || entry->second.get() != &chunk) {
        return false;
    }
    region->second.erase(entry);
    return true;
}

std::vector<std::shared_ptr<Chunk>> ChunkManager::AllChunks() const {
    std::shared_lock guard(chunkTableLock);
    std::vector<std::shared_ptr<Chunk>> result;
    for (const auto& [regionKey, chunks] : allChunkData) {
        for (const auto& [chunkKey, chunk] : chunks) {
            result.push_back(chunk);
        }
    }
    return result;
}

size_t ChunkManager::ChunkCount() const {
    std::shared_lock guard(chunkTableLock);
    size_t count = 0;
    for (const auto& [regionKey, chunks] : allChunkData) {
        count += chunks.size();
    }
    return count;
}

// ---- position conversions

std::shared_ptr<Chunk> ChunkManager::GetPlayersChunk() const {
    return GetChunkAtPosition(services.player->Position());
}

std::shared_ptr<Chunk> ChunkManager::GetChunkAtPosition(const glm::vec3& position) const {
    const Index block(position);
    return GetChunk(Index(0, 0, 0), BrennixFramework::BrenMaths::FloorDivide(block.x, chunkWidth),
                    block.y / chunkHeight,
                    BrennixFramework::BrenMaths::FloorDivide(block.z, chunkWidth));
}

std::shared_ptr<Chunk> ChunkManager::PositionToChunk(const glm::vec3& position) const {
    const Index block(position);
    int32_t row = block.y / chunkHeight;
    if (position.y < 0.0f) {
        row -= 1;
    }
    return GetChunk(Index(0, 0, 0), BrennixFramework::BrenMaths::FloorDivide(block.x, chunkWidth),
                    row, BrennixFramework::BrenMaths::FloorDivide(block.z, chunkWidth));
}

Index ChunkManager::PositionToChunkIndex(const Index& position) const {
    return Index(BrennixFramework::BrenMaths::FloorDivide(position.x, chunkWidth),
                 position.y / chunkHeight,
                 BrennixFramework::BrenMaths::FloorDivide(position.z, chunkWidth));
}

int32_t ChunkManager::ClampPosition(float position) {
    // Whole numbers stay; others go to the nearest, halves away from zero.
    return BrennixFramework::BrenMaths::ToInt(std::round(static_cast<double>(position)));
}

glm::vec2 ChunkManager::GetLightAtPosition(const glm::vec3& position) const {
    const int32_t bx = ClampPosition(position.x);
    const int32_t by = ClampPosition(position.y);
    const int32_t bz = ClampPosition(position.z);
    const int32_t cx = BrennixFramework::BrenMaths::FloorDivide(bx, chunkWidth);
    const int32_t cy = BrennixFramework::BrenMaths::FloorDivide(by, chunkHeight);
    const int32_t cz = BrennixFramework::BrenMaths::FloorDivide(bz, chunkWidth);
    std::shared_ptr<Chunk> chunk = GetChunk(Index(0, 0, 0), cx, cy, cz);
    if (!chunk) {
        return glm::vec2(0.5f, 0.5f);
    }
    const int32_t light =
        chunk->GetLightValue(bx - cx * chunkWidth, by - cy * chunkHeight, bz - cz * chunkWidth);
    const float intensity = services.lighting->LightValueToIntensity(static_cast<float>(light));
    return glm::vec2(intensity, intensity);
}

// ---- height records

namespace {

std::pair<int64_t, int64_t> ColumnKeys(const Index& regionIndex, const Index& chunkIndex,
                                       int32_t regionSize) {
    Index column(chunkIndex.x, 0, chunkIndex.z);
    const Index region = ChunkIndexToRegion(regionIndex, column, regionSize);
    return {region.ComputeHash(), column.ComputeHash()};
}

}  // namespace

std::shared_ptr<HeightMapData> ChunkManager::GetHeightMap(const Index& regionIndex,
                                                          const Index& chunkIndex) {
    const auto [regionKey, columnKey] = ColumnKeys(regionIndex, chunkIndex, regionSize);
    {
        std::shared_lock guard(heightMapLock);
        const auto region = heightMapData.find(regionKey);
        if (region != heightMapData.end()) {
            const auto record = region->second.find(columnKey);
            if (record != region->second.end()) {
                return record->second;
            }
        }
    }
    std::unique_lock guard(heightMapLock);
    auto& record = heightMapData[regionKey][columnKey];
    if (!record) {
        record = std::make_shared<HeightMapData>(chunkWidth);
    }
    return record;
}

void ChunkManager::UpdateHeightMap(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                   int32_t z, int32_t newHeight) {
    if (x < 0 || x >= chunkWidth || z < 0 || z >= chunkWidth) {
        return;
    }
    GetHeightMap(regionIndex, chunkIndex)->Set(x, z, newHeight);
}

void ChunkManager::CreateHeightMapData(const Index& regionIndex, const Index& chunkIndex) {
    const auto [regionKey, columnKey] = ColumnKeys(regionIndex, chunkIndex, regionSize);
    std::unique_lock guard(heightMapLock);
    heightMapData[regionKey][columnKey] = std::make_shared<HeightMapData>(chunkWidth);
}

bool ChunkManager::HasHeightMap(const Index& regionIndex, const Index& chunkIndex) const {
    const auto [regionKey, columnKey] = ColumnKeys(regionIndex, chunkIndex, regionSize);
    std::shared_lock guard(heightMapLock);
    const auto region = heightMapData.find(regionKey);
    return region != heightMapData.end() && region->second.count(columnKey) != 0;
}

// ---- shared tables

void ChunkManager::InitialiseDirectionsData() {
    const glm::mat4 identity(1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    directionMatrices[static_cast<size_t>(Direction::Top)] = identity;
    directionMatrices[static_cast<size_t>(Direction::Bottom)] = identity;
    // Turning the model's forward axis (+z) to face +x, -x, +z and -z.
    directionMatrices[static_cast<size_t>(Direction::Right)] =
        glm::rotate(identity, glm::radians(90.0f), up);
    directionMatrices[static_cast<size_t>(Direction::Left)] =
        glm::rotate(identity, glm::radians(-90.0f), up);
    directionMatrices[static_cast<size_t>(Direction::Front)] = identity;
    directionMatrices[static_cast<size_t>(Direction::Back)] =
        glm::rotate(identity, glm::radians(180.0f), up);
    flippedMatrix = glm::rotate(identity, glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    for (size_t d = 1; d <= 5; d++) {
        // Upside down first, then turned to the facing.
        flippedDirectionMatrices[d - 1] = directionMatrices[d] * flippedMatrix;
    }
}

const glm::mat4& ChunkManager::GetDirectionMatrix(int32_t direction) const {
    direction = std::clamp(direction, -5, 5);
    if (direction >= 0) {
        return directionMatrices[static_cast<size_t>(direction)];
    }
    return flippedDirectionMatrices[static_cast<size_t>(-direction - 1)];
}

int32_t ChunkManager::GetTextureIndex(const Block& block, int32_t direction) const {
    if (block.texture.empty()) {
        Engine::Log::Warning(fmt::format("Block {} has no defined textures! Using first texture.",
                                         BlockTypeName(block.type)));
        return 0;
    }
    if (!block.customSides) {
        return block.texture[0];
    }
    const int32_t last = static_cast<int32_t>(block.texture.size()) - 1;
    return block.texture[static_cast<size_t>(std::clamp(direction, 0, last))];
}

void ChunkManager::InitialiseMasks() {
    spawnQueueMasks.clear();
    for (int32_t p = 0; p < MaxSpawnRange(); p++) {
        spawnQueueMasks.push_back(static_cast<int32_t>(1u << p));
    }
}

// ---- view distance

void ChunkManager::MaxSpawnRange(int32_t value) {
    const int32_t range = std::clamp(value, 1, 31);
    if (range != value) {
        Engine::Log::Warning(fmt::format("View distance {} out of range; using {}", value, range));
    }
    for (ChunkQueue* queue : {&emptyChunks, &chunksToLight, &unCalculatedChunks, &chunksToUpdate}) {
        queue->Resize(range);
    }
    while (static_cast<int32_t>(spawnQueueMasks.size()) < range) {
        spawnQueueMasks.push_back(static_cast<int32_t>(1u << spawnQueueMasks.size()));
    }
    maxSpawnRange = range;
}

// ---- reset

void ChunkManager::ResetChunkData() {
    std::vector<std::shared_ptr<Chunk>> chunks = AllChunks();
    for (const std::shared_ptr<Chunk>& chunk : chunks) {
        chunk->ClearMeshBuilderData();
        chunk->RemoveFromWorld();
    }
    {
        std::unique_lock guard(chunkTableLock);
        allChunkData.clear();
    }
    for (ChunkQueue* queue : {&emptyChunks, &chunksToLight, &unCalculatedChunks, &chunksToUpdate}) {
        queue->Clear();
    }
    deferredPlayerPlacement.reset();
    {
        std::unique_lock guard(heightMapLock);
        heightMapData.clear();
    }
    {
        std::unique_lock guard(strayLock);
        unSpawnedData.clear();
        unSpawnedDirectionsData.clear();
        unSpawnedOffsetAndScaleData.clear();
    }
}

}  // namespace Delvemark
