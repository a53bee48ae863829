/*
 * Owns the grid of loaded chunks and the work that moves them along: it spawns and removes them,
 * turns world positions into chunk lookups, and runs their queued work one entry at a time.
 * SpawnChunk hands a new chunk to Initialise, and ProcessNext then takes entries from a queue by
 * priority and runs the matching step under the chunk's workerLock, putting unfinished chunks
 * back. Start has to run on the main thread before builders are lent, since it publishes Instance,
 * sets the shared size constants and starts the builder pool. ResetChunkData empties all of this
 * again, and the destructor relies on it.
 */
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
#include "world/ChunkPipeline.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

ChunkManager* ChunkManager::Instance = nullptr;
// These three describe a chunk 16 wide and 32 high until Start replaces them with the sizes of the
// manager being started.
int32_t ChunkManager::HalfChunkWidth = 8;
int32_t ChunkManager::ChunkWidthMinus1 = 15;
int32_t ChunkManager::ChunkHeightMinus1 = 31;

namespace {

// Sizes that break the grid arithmetic fall back to the defaults.
ChunkManagerSettings Checked(ChunkManagerSettings settings) {
    const ChunkManagerSettings defaults;
    // The test for meshCount <= 0 stands before the remainder, so the division never sees zero.
    // Sections must split the height evenly: 32 rows in 4 sections pass, 32 in 5 leave 2 over and
    // are refused.
    if (settings.chunkWidth <= 0 || settings.chunkHeight <= 0 || settings.meshCount <= 0 ||
        settings.chunkHeight % settings.meshCount != 0) {
        Engine::Log::Error(
            fmt::format("Invalid chunk sizes {} x {} with {} sections; using {} x {} with {}",
                        settings.chunkWidth, settings.chunkHeight, settings.meshCount,
                        defaults.chunkWidth, defaults.chunkHeight, defaults.meshCount));
        // The three sizes are replaced together, because a default height beside a requested
        // section count could again fail to divide.
        settings.chunkWidth = defaults.chunkWidth;
        settings.chunkHeight = defaults.chunkHeight;
        settings.meshCount = defaults.meshCount;
    }
    if (settings.regionSize <= 0) {
        settings.regionSize = defaults.regionSize;
    }
    // Each priority gets one bit of a 32-bit mask. With at most 31 priorities the highest bit used
    // is 1 << 30, which keeps the signed value positive.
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
      chunkTable(chunkWidth, regionSize),
      queues(services, checked.maxSpawnRange),
      strayWrites(chunkWidth, chunkHeight, regionSize),
      mainThread(std::this_thread::get_id()) {
    services.WithDefaults();
    // Without a supplied generator the manager makes its own with seed 0. ownRandom keeps it alive
    // while services points to it.
    if (services.threadedRandom == nullptr) {
        ownRandom = std::make_unique<BrennixFramework::Random>(0);
        services.threadedRandom = ownRandom.get();
    }
    InitialiseMasks();
    InitialiseDirectionsData();
}

// The reset runs in the destructor body, while the table, queues and pool still exist. Instance is
// cleared only if it is this manager, so another one that has since started stays published.
ChunkManager::~ChunkManager() {
    ResetChunkData();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ChunkManager::Start(std::optional<int32_t> savedChunkRange) {
    Instance = this;
    // The calling thread becomes the main thread, even if another thread constructed the manager.
    MarkMainThread();
    HalfChunkWidth = chunkWidth / 2;
    ChunkWidthMinus1 = chunkWidth - 1;
    ChunkHeightMinus1 = chunkHeight - 1;
    if (savedChunkRange.has_value()) {
        // The saved range is applied before the masks are rebuilt, so they are built for the range
        // in use.
        MaxSpawnRange(*savedChunkRange);
    }
    InitialiseMasks();
    InitialiseDirectionsData();
    // The callback captures this, so the pool may ask for builders only while the manager lives.
    builderPool.Start(
        [this](bool isInstant) { return services.createMeshBuilder(*this, isInstant); });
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
    // The conversion takes the index by non-const reference and may rewrite it, so it works on a
    // copy and the chunk receives the resulting pair.
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    auto chunk = std::make_shared<Chunk>(*this);
    // Initialise is a separate step because shared_from_this works only once a shared_ptr owns the
    // chunk, which is not yet so in its constructor.
    chunk->Initialise(region, local, spawnPriority);
    return chunk;
}

Index ChunkManager::ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const {
    return Delvemark::ChunkIndexToRegion(existingRegion, chunkIndex, regionSize);
}

void ChunkManager::RemoveFromWorld(Chunk& chunk) {
    // Marked before it leaves the table, so a worker that still holds the chunk through a queue
    // entry sees IsRemoved and drops it.
    chunk.pipeline.MarkRemoved();
    chunkTable.Remove(chunk);
}

// ---- position conversions

std::shared_ptr<Chunk> ChunkManager::GetPlayersChunk() const {
    return GetChunkAtPosition(services.player->Position());
}

std::shared_ptr<Chunk> ChunkManager::GetChunkAtPosition(const glm::vec3& position) const {
    const Index block(position);
    // Floor division keeps negative columns apart from positive ones: with width 16, block x -1
    // belongs to chunk -1, where plain division would give 0.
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

// ChunkLookupCache compares these indices to decide whether its held chunk still fits, so the
// arithmetic has to stay the same as in GetChunkAtPosition, including the plain division for y.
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
    // Floor division on all three axes keeps the local cell in range, which the unchecked
    // GetLightValue needs. With width 16, x -0.6 rounds to block -1, chunk -1, local cell -1 + 16
    // = 15.
    const int32_t cx = BrennixFramework::BrenMaths::FloorDivide(bx, chunkWidth);
    const int32_t cy = BrennixFramework::BrenMaths::FloorDivide(by, chunkHeight);
    const int32_t cz = BrennixFramework::BrenMaths::FloorDivide(bz, chunkWidth);
    std::shared_ptr<Chunk> chunk = GetChunk(Index(0, 0, 0), cx, cy, cz);
    if (!chunk) {
        // Where no chunk is loaded, a middle value stands in for the light.
        return glm::vec2(0.5f, 0.5f);
    }
    const int32_t light =
        chunk->GetLightValue(bx - cx * chunkWidth, by - cy * chunkHeight, bz - cz * chunkWidth);
    const float intensity = services.lighting->LightValueToIntensity(static_cast<float>(light));
    return glm::vec2(intensity, intensity);
}

// ---- height records

void ChunkManager::UpdateHeightMap(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                   int32_t z, int32_t newHeight) {
    // Columns outside the chunk are ignored, not forwarded to a neighbour. Both axes are checked
    // against chunkWidth because the footprint is square.
    if (x < 0 || x >= chunkWidth || z < 0 || z >= chunkWidth) {
        return;
    }
    GetHeightMap(regionIndex, chunkIndex)->Set(x, z, newHeight);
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
    // Half a turn about z negates x and y but leaves z alone, so the model is upside down and
    // still faces +z.
    flippedMatrix = glm::rotate(identity, glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // Starts at 1 because direction 0 has no negative form to ask for its flipped matrix;
    // direction d is stored at d - 1.
    for (size_t d = 1; d <= 5; d++) {
        // Upside down first, then turned to the facing.
        flippedDirectionMatrices[d - 1] = directionMatrices[d] * flippedMatrix;
    }
}

const glm::mat4& ChunkManager::GetDirectionMatrix(int32_t direction) const {
    // A negative direction means the upside-down version: -3 reads slot 2, which was built from
    // direction 3. Values beyond the range are clamped, so -9 reads as -5.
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
    // A block with fewer textures than sides reuses its last one: with 3 textures, direction 5
    // gives index 2.
    return block.texture[static_cast<size_t>(std::clamp(direction, 0, last))];
}

void ChunkManager::InitialiseMasks() {
    // Cleared first because both the constructor and Start call this, and appending twice would
    // break the rule that entry p holds 1 << p.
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
    queues.Resize(range);
    // The table only grows here. Going from 4 to 6 appends 16 and 32; after a smaller range the
    // extra entries stay and remain correct for their positions.
    while (static_cast<int32_t>(spawnQueueMasks.size()) < range) {
        spawnQueueMasks.push_back(static_cast<int32_t>(1u << spawnQueueMasks.size()));
    }
}

// ---- reset

void ChunkManager::ResetChunkData() {
    for (const std::shared_ptr<Chunk>& chunk : AllChunks()) {
        // The builder goes back before the chunk is removed, so the pool is not left lending to a
        // chunk outside the table.
        chunk->ClearMeshBuilderData();
        RemoveFromWorld(*chunk);
    }
    chunkTable.ClearChunks();
    queues.Clear();
    deferredPlayerPlacement.reset();
    chunkTable.ClearHeightMaps();
    strayWrites.Clear();
}

// ---- work items. The queue clears the chunk's bit as the entry leaves it,
// before the work runs, so whatever the work queues again keeps its own bit.

bool ChunkManager::GenerateChunkTerrain(Chunk& chunk, int32_t) {
    ChunkPipeline::GenerateChunkTerrain(chunk);
    // Generation reports done unconditionally, so ProcessNext does not queue it again; the
    // lighting and mesh steps can return false to be retried.
    return true;
}

bool ChunkManager::CalculateLighting(Chunk& chunk, int32_t) {
    return chunk.CalculateLighting();
}

bool ChunkManager::CalculateMesh(Chunk& chunk, int32_t) {
    return chunk.CalculateMesh();
}

ChunkManager::ThreadTask ChunkManager::WorkItem(ChunkQueueKind kind) const {
    switch (kind) {
        case ChunkQueueKind::Generation:
            return &ChunkManager::GenerateChunkTerrain;
        case ChunkQueueKind::Lighting:
            return &ChunkManager::CalculateLighting;
        case ChunkQueueKind::MeshCalculation:
        case ChunkQueueKind::Build:
            break;
    }
    return &ChunkManager::CalculateMesh;
}

QueueStep ChunkManager::ProcessNext(ChunkQueueKind kind) {
    QueueStep step;
    ChunkQueue& queue = Queue(kind);
    const ThreadTask task = WorkItem(kind);
    const int32_t priorities = queue.PriorityCount();
    // Lower numbers are more urgent, so the scan restarts at 0 on each call and returns after the
    // first entry it takes.
    for (int32_t p = 0; p < priorities; p++) {
        if (queue.MainPoolRemaining(p) == 0 && !queue.SwapIfDrained(p)) {
            continue;
        }
        std::shared_ptr<Chunk> chunk = queue.TakeNext(p);
        // Another worker may have emptied the pool since the check above, so an empty result just
        // moves on to the next priority.
        if (!chunk) {
            continue;
        }
        step.tookEntry = true;
        step.priority = p;
        step.chunk = chunk;
        if (chunk->IsRemoved()) {
            return step;
        }
        // A chunk whose priority moved more than one step away is passed
        // over here and served at its own priority, so that a change of
        // priority can never leave it out of the queue.
        if (chunk->spawnPriority.load() > p + 1) {
            queue.Append(chunk, QueuePriority(*chunk));
            return step;
        }
        {
            std::lock_guard busy(chunk->workerLock);
            // Checked again because the chunk may have been removed while this thread waited for
            // the lock. Once the lock is held, removal has to wait.
            if (chunk->IsRemoved()) {
                return step;
            }
            step.ran = true;
            step.done = (this->*task)(*chunk, p);
        }
        if (!step.done) {
            // Retried one step less urgently, so a chunk waiting on others does not block its
            // priority; in the last priority it stays there. The lock is already released, so a
            // worker that picks the entry up is not held up by this one.
            queue.Append(chunk, std::min(p + 1, priorities - 1));
        }
        return step;
    }
    return step;
}

void ChunkManager::DeferPlayerPlacement(const std::shared_ptr<Chunk>& startingChunk) {
    deferredPlayerPlacement = startingChunk;
}

void ChunkManager::RetryDeferredPlayerPlacement() {
    const std::shared_ptr<Chunk> chunk = deferredPlayerPlacement.lock();
    // Cleared before the attempt, so each deferral is tried once and one made during the placement
    // below is kept.
    deferredPlayerPlacement.reset();
    if (!chunk || chunk->IsRemoved() || services.player->IsInStartingPosition()) {
        return;
    }
    ChunkPipeline::PlacePlayer(*chunk, *services.player);
    services.player->CheckAndSpawnIntoWorld();
}

int32_t ChunkManager::ProcessBuildQueue(std::chrono::steady_clock::duration budget) {
    // The clock starts before the placement retry, so that time counts against the budget too.
    const auto start = std::chrono::steady_clock::now();
    RetryDeferredPlayerPlacement();
    return queues.ProcessBuildQueue(start, budget);
}

// ---- builders

ChunkMeshManager* ChunkManager::GetMeshBuilder(Chunk& chunk) {
    std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
    const MeshBuilderPool::Loan loan = builderPool.Lend(chunk, MaxSpawnRange());
    // Lending can take the builder from another chunk. That chunk is marked and queued again here,
    // under the same lock, so its mesh gets calculated anew.
    if (Chunk* holder = loan.robbed) {
        holder->pipeline.MarkNeedsMeshCalculation();
        AddToCalculateLightingQueue(*holder);
        // A holder that needs no light (it had calculated and was waiting to
        // hand its mesh over, say) is in no queue that would calculate it
        // again: without this it would never be shown.
        if (!holder->pipeline.MeshNeedsLight()) {
            AddToCalculateMeshQueue(*holder);
        }
    }
    return loan.builder;
}

// ---- neighbour refresh

void ChunkManager::RunNeighbourChunkChecks(Chunk& chunk, int32_t x, int32_t y, int32_t z,
                                           bool updateInstantly) {
    struct Border {
        Direction direction;
        int32_t row;
    };
    // Three slots suffice, as each axis adds at most one border. In a 16 x 32 x 16 chunk, cell (0,
    // 31, 15) gives Left at row 31, Top at row 0 and Front at row 31. The row is the one in the
    // neighbour that touches the changed cell.
    Border borders[3];
    int32_t count = 0;
    if (x == 0) {
        borders[count++] = {Direction::Left, y};
    } else if (x == chunkWidth - 1) {
        borders[count++] = {Direction::Right, y};
    }
    if (y == 0) {
        borders[count++] = {Direction::Bottom, chunkHeight - 1};
    } else if (y == chunkHeight - 1) {
        borders[count++] = {Direction::Top, 0};
    }
    if (z == 0) {
        borders[count++] = {Direction::Back, y};
    } else if (z == chunkWidth - 1) {
        borders[count++] = {Direction::Front, y};
    }
    for (int32_t i = 0; i < count; i++) {
        std::shared_ptr<Chunk> neighbour = chunk.GetNeighbourChunk(borders[i].direction);
        // A neighbour already waiting for light will pick up the change then, so it is skipped,
        // unless the caller wants the result at once.
        if (!neighbour || (neighbour->pipeline.MeshNeedsLight() && !updateInstantly)) {
            continue;
        }
        neighbour->pipeline.RequestLight();
        if (updateInstantly) {
            neighbour->RebuildMeshInstantly(borders[i].row, false);
        } else {
            AddToCalculateLightingQueue(*neighbour);
        }
    }
}

}  // namespace Delvemark
