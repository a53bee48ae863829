/*
 * Keeps the engine lights and attached objects that belong to blocks in step with the world.
 * Writers only append commands under queueLock; a drain moves them to backlog and runs them in the
 * order they came, so the engine objects are touched there and not in the writers. lightData and
 * objectData find things by the hash of their world cell, while entriesByChunk groups the same
 * cells by chunk, so that a whole chunk can be forgotten and a chunk without lights skipped
 * cheaply. These tables have to change together: whatever adds or removes lights also updates the
 * chunk's count.
 */
#include "lighting/ObjectSpawningManager.h"

#include <chrono>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Transform.h"
#include "framework/BrenMaths.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

// SpawnLights creates the six lights in this order and SwitchLight picks one by the number of a
// Direction, so the order here has to match the values of that enum.
constexpr Direction SixDirections[] = {Direction::Top,  Direction::Bottom, Direction::Right,
                                       Direction::Left, Direction::Front,  Direction::Back};

glm::vec3 ToVector(const Index& index) {
    return glm::vec3(static_cast<float>(index.x), static_cast<float>(index.y),
                     static_cast<float>(index.z));
}

// The box is half open: with origin 16 and size 16 on an axis it holds 16 to 31, and 32 belongs to
// the next box.
bool Inside(const Index& at, const Index& origin, const Index& size) {
    return at.x >= origin.x && at.x < origin.x + size.x && at.y >= origin.y &&
           at.y < origin.y + size.y && at.z >= origin.z && at.z < origin.z + size.z;
}

}  // namespace

// ---- writers: queue only

void ObjectSpawningManager::Queue(const Command& command) {
    std::lock_guard guard(queueLock);
    queued.push_back(command);
}

// The offset sent along is relative to the block, and SpawnLights uses it only for a block with a
// single light.
void ObjectSpawningManager::AddLight(const BlockInfo& blockInfo, const Block& block) {
    if (!blockInfo.chunk) {
        return;
    }
    Queue({CommandKind::AddLight, blockInfo.worldIndex(), block.type, block.lightPosition, {}});
}

void ObjectSpawningManager::SpawnObject(const BlockInfo& blockInfo, const Block& block) {
    if (!blockInfo.chunk) {
        return;
    }
    Queue({CommandKind::AddObject,
           blockInfo.worldIndex(),
           block.type,
           block.spawnOnCreatePosition,
           {}});
}

void ObjectSpawningManager::DestroyLightSource(const Index& worldIndex) {
    Queue({CommandKind::DestroyLight, worldIndex, BlockType::Air, {}, {}});
}

void ObjectSpawningManager::DestroyObject(const Index& worldIndex) {
    Queue({CommandKind::DestroyObject, worldIndex, BlockType::Air, {}, {}});
}

// The world index alone is enough here, as Enclose looks up the surrounding blocks itself when the
// command runs.
void ObjectSpawningManager::DisableLightData(const Index& worldIndex, Chunk&, const Index&) {
    Queue({CommandKind::Enclose, worldIndex, BlockType::Air, {}, {}});
}

// The command carries the chunk's first cell and size by value rather than a reference, so running
// it later does not need the chunk to exist still.
void ObjectSpawningManager::ForgetChunk(const Chunk& chunk) {
    Queue({CommandKind::Forget,
           Index(chunk.indexX, chunk.indexY, chunk.indexZ),
           BlockType::Air,
           {},
           Index(chunk.Width(), chunk.Height(), chunk.Width())});
}

// Unlike the offset in AddLight, this position is relative to the first cell of the chunk that
// holds worldIndex; Run adds the chunk origin to it.
void ObjectSpawningManager::UpdateLightPosition(const Index& worldIndex,
                                                const glm::vec3& position) {
    Queue({CommandKind::MoveLight, worldIndex, BlockType::Air, position, {}});
}

void ObjectSpawningManager::UpdateObjectPosition(const Index& worldIndex,
                                                 const glm::vec3& position) {
    Queue({CommandKind::MoveObject, worldIndex, BlockType::Air, position, {}});
}

// ---- the main thread's drain

void ObjectSpawningManager::Update() {
    Drain(drainBudgetSeconds);
}

// backlog still contains commands that have already run, hence the subtraction: 5 queued, 20 in
// backlog and nextCommand at 8 leave 17. The lock covers queued only; backlog and nextCommand
// belong to the draining thread, so call this from there.
size_t ObjectSpawningManager::PendingCommands() const {
    std::lock_guard guard(queueLock);
    return queued.size() + backlog.size() - nextCommand;
}

void ObjectSpawningManager::TakeQueued() {
    std::lock_guard guard(queueLock);
    if (queued.empty()) {
        return;
    }
    if (nextCommand == backlog.size()) {
        backlog.clear();
        nextCommand = 0;
        // Swapping copies no command and hands the cleared vector, with its storage, back to the
        // writers, which keeps the time under the lock short.
        backlog.swap(queued);
        return;
    }
    // Commands are still waiting: the new ones go behind them. The ones run
    // are dropped only once they are most of the list, so a long backlog is
    // not moved every frame.
    if (nextCommand > backlog.size() / 2) {
        // With 100 commands of which 60 have run, 60 > 50 holds and the 40 waiting ones move to
        // the front. nextCommand must then return to 0, or it would skip commands that never ran.
        backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(nextCommand));
        nextCommand = 0;
    }
    backlog.insert(backlog.end(), queued.begin(), queued.end());
    queued.clear();
}

// Runs waiting commands until none is left or the budget is spent; without a budget it runs them
// all. Commands queued meanwhile wait for the next drain, since the queue is taken once at the
// start. What a spent budget leaves over stays in backlog behind nextCommand. The result is the
// number of commands run.
size_t ObjectSpawningManager::Drain(std::optional<double> budgetSeconds) {
    TakeQueued();
    // The cache is tied to one chunk table, so it is rebuilt when chunks points to another.
    if (!drainChunks.Uses(chunks)) {
        drainChunks = ChunkLookupCache(chunks);
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    size_t done = 0;
    while (nextCommand < backlog.size()) {
        // The clock is read every few commands: reading it costs as much as
        // most of them.
        if (budgetSeconds && done % 16 == 15 &&
            std::chrono::duration<double>(Clock::now() - start).count() > *budgetSeconds) {
            break;
        }
        Run(backlog[nextCommand]);
        nextCommand += 1;
        done += 1;
    }
    if (nextCommand == backlog.size()) {
        backlog.clear();
        nextCommand = 0;
    }
    // Chunks may leave the table once the drain is over.
    drainChunks.Clear();
    return done;
}

void ObjectSpawningManager::Run(const Command& command) {
    switch (command.kind) {
        case CommandKind::AddLight:
            SpawnLights(command);
            return;
        case CommandKind::AddObject:
            SpawnAttachedObject(command);
            return;
        case CommandKind::DestroyLight: {
            // The test cannot skip a cell that has lights of its own, because such a cell is
            // counted in its chunk's lightSources.
            if (MayHaveLightsAround(command.world)) {
                RemoveLights(command.world);
                // The neighbours' lights facing the freed cell come on.
                for (Direction d : SixDirections) {
                    // The direction is inverted because it is seen from the neighbour: for the
                    // block above the freed cell it is that block's bottom light that shines into
                    // the cell.
                    SwitchLight(command.world.GetAdjacentIndex(d),
                                static_cast<int32_t>(BlockInfo::InverseDirection(d)), true);
                }
            }
            // An attached object may still stand in this cell, in which case its position has to
            // stay remembered.
            ForgetPositionIfEmpty(command.world);
            return;
        }
        case CommandKind::DestroyObject:
            RemoveObject(command.world);
            ForgetPositionIfEmpty(command.world);
            return;
        case CommandKind::Enclose:
            Enclose(command.world);
            return;
        case CommandKind::Forget:
            Forget(command.world, command.extent);
            return;
        case CommandKind::MoveLight: {
            const auto found = lightData.find(command.world.HashIndex());
            // Only a single light can be moved; the six lights of other blocks stay in the cells
            // next to their block.
            if (found != lightData.end() && found->second.size() == 1) {
                found->second[0]->transform().SetPosition(ChunkOrigin(command.world) +
                                                          command.offset);
            }
            return;
        }
        case CommandKind::MoveObject: {
            const auto found = objectData.find(command.world.HashIndex());
            if (found != objectData.end()) {
                found->second->transform().SetPosition(ChunkOrigin(command.world) + command.offset);
            }
            return;
        }
    }
}

// Rounding down matters for negative coordinates: with a width of 16, x = -1 belongs to the chunk
// starting at -16, while plain integer division would give 0. Without a chunk table the answer is
// the world origin.
Index ObjectSpawningManager::ChunkFirstCell(const Index& world) const {
    if (chunks == nullptr) {
        return Index(0, 0, 0);
    }
    using BrennixFramework::BrenMaths;
    const int32_t w = chunks->chunkWidth;
    const int32_t h = chunks->chunkHeight;
    return Index(BrenMaths::FloorDivide(world.x, w) * w, BrenMaths::FloorDivide(world.y, h) * h,
                 BrenMaths::FloorDivide(world.z, w) * w);
}

glm::vec3 ObjectSpawningManager::ChunkOrigin(const Index& world) const {
    return ToVector(ChunkFirstCell(world));
}

// Without a chunk table each cell reads as Air, so new lights start switched on and no block
// counts as enclosed.
BlockType ObjectSpawningManager::BlockAt(ChunkLookupCache& reads, const Index& world) const {
    if (chunks == nullptr) {
        return BlockType::Air;
    }
    return reads.TypeAtBlock(world);
}

Engine::Light& ObjectSpawningManager::NewLight(const Block& block, const glm::vec3& position,
                                               bool on) {
    Engine::GameObject& object = Engine::GameObject::Create("Block Light", &transform());
    object.transform().SetPosition(position);
    Engine::Light& light = object.AddComponent<Engine::Light>();
    // The block's value is cast straight to the engine's enum, so the numbers of the two have to
    // agree.
    light.type = static_cast<Engine::LightType>(block.lightType);
    light.intensity = block.lightIntensity;
    light.range = block.lightRange;
    light.color = block.lightColour;
    light.shadows = Engine::LightShadows::Hard;
    light.shadowStrength = block.lightShadowStrength;
    light.SetEnabled(on);
    return light;
}

// A single light sits at the block plus its offset and starts on. Other blocks get one light in
// each of the six adjacent cells, and a light starts on only where that cell is Air. The lights of
// covered sides are created as well, so that the index of a light still equals its direction.
void ObjectSpawningManager::SpawnLights(const Command& command) {
    const Block& block = BlockDatabase::Find(command.type);
    // Written again where lights are (a reload, a rewrite): they are replaced.
    RemoveLights(command.world);
    std::vector<Engine::Light*> lights;
    const glm::vec3 centre = ToVector(command.world);
    if (block.singleLight) {
        lights.reserve(1);
        lights.push_back(&NewLight(block, centre + command.offset, true));
    } else {
        lights.reserve(8);
        for (Direction d : SixDirections) {
            const Index neighbour = command.world.GetAdjacentIndex(d);
            lights.push_back(&NewLight(block, ToVector(neighbour),
                                       BlockAt(drainChunks, neighbour) == BlockType::Air));
        }
    }
    lightData[command.world.HashIndex()] = std::move(lights);
    RememberPosition(command.world);
    // A position counts once, whether it holds one light or six. Replacing lights stays balanced,
    // because RemoveLights has already taken the old ones off the count.
    CountLightSource(command.world, 1);
}

// The old object goes first, so when no template function is set, or it gives no object, the cell
// ends up without one.
void ObjectSpawningManager::SpawnAttachedObject(const Command& command) {
    const Block& block = BlockDatabase::Find(command.type);
    RemoveObject(command.world);
    Engine::GameObject* object = objectTemplates ? objectTemplates(block.spawnOnCreate) : nullptr;
    if (object == nullptr) {
        return;
    }
    object->transform().SetParent(&transform());
    object->transform().SetPosition(ToVector(command.world) + command.offset);
    objectData[command.world.HashIndex()] = object;
    RememberPosition(command.world);
}

// The position stays in entriesByChunk, because Forget calls this while walking that very list.
// Other callers follow up with ForgetPositionIfEmpty or remember the position again.
void ObjectSpawningManager::RemoveLights(const Index& world) {
    const auto found = lightData.find(world.HashIndex());
    if (found == lightData.end()) {
        return;
    }
    for (Engine::Light* light : found->second) {
        Engine::Destroy(light->gameObject());
    }
    lightData.erase(found);
    CountLightSource(world, -1);
}

void ObjectSpawningManager::RemoveObject(const Index& world) {
    const auto found = objectData.find(world.HashIndex());
    if (found == objectData.end()) {
        return;
    }
    Engine::Destroy(*found->second);
    objectData.erase(found);
}

void ObjectSpawningManager::SwitchLight(const Index& world, int32_t light, bool on) {
    const auto found = lightData.find(world.HashIndex());
    if (found == lightData.end() || found->second.empty()) {
        return;
    }
    std::vector<Engine::Light*>& lights = found->second;
    // An index outside the list falls back to light 0, so callers can pass a direction for a block
    // with a single light too: direction 3 on a list of one switches light 0.
    const size_t n =
        light >= 0 && static_cast<size_t>(light) < lights.size() ? static_cast<size_t>(light) : 0;
    lights[n]->SetEnabled(on);
}

// Lights and an object in the same cell share one position. The full index is kept beside its hash
// because Forget compares coordinates.
void ObjectSpawningManager::RememberPosition(const Index& world) {
    entriesByChunk[ChunkKey(world)].positions.insert_or_assign(world.HashIndex(), world);
}

void ObjectSpawningManager::CountLightSource(const Index& world, int change) {
    // A change in the count can turn the answer that MayHaveLightsAround remembers, so that answer
    // is dropped first.
    litCheckValid = false;
    if (change > 0) {
        entriesByChunk[ChunkKey(world)].lightSources += 1;
        return;
    }
    // Never adds an entry: Forget walks the entries while it removes lights.
    const auto found = entriesByChunk.find(ChunkKey(world));
    if (found != entriesByChunk.end() && found->second.lightSources > 0) {
        found->second.lightSources -= 1;
    }
}

// Call this after the removal: a position is dropped only when neither table holds its key any
// more. The chunk's entry goes with its last position, so empty chunks do not pile up.
void ObjectSpawningManager::ForgetPositionIfEmpty(const Index& world) {
    if (entriesByChunk.empty()) {
        return;
    }
    const auto chunk = entriesByChunk.find(ChunkKey(world));
    if (chunk == entriesByChunk.end()) {
        return;
    }
    const int64_t key = world.HashIndex();
    if (lightData.contains(key) || objectData.contains(key)) {
        return;
    }
    chunk->second.positions.erase(key);
    if (chunk->second.positions.empty() && chunk->second.lightSources == 0) {
        entriesByChunk.erase(chunk);
    }
}

// A quick test that spares six neighbour lookups. False is certain, while true only means that the
// caller has to look. The answer for the last chunk asked about is kept, as commands in a row
// often concern the same chunk.
bool ObjectSpawningManager::MayHaveLightsAround(const Index& world) {
    if (lightData.empty()) {
        return false;
    }
    if (chunks == nullptr) {
        return true;
    }
    const Index first = ChunkFirstCell(world);
    const int32_t w = chunks->chunkWidth;
    const int32_t h = chunks->chunkHeight;
    const int32_t x = world.x - first.x, y = world.y - first.y, z = world.z - first.z;
    // Next to a face of its chunk a neighbour lies in the next chunk.
    if (x < 1 || x > w - 2 || y < 1 || y > h - 2 || z < 1 || z > w - 2) {
        return true;
    }
    const int64_t key = first.HashIndex();
    if (litCheckValid && litCheckChunk == key) {
        return litCheckAnswer;
    }
    const auto found = entriesByChunk.find(key);
    litCheckChunk = key;
    litCheckAnswer = found != entriesByChunk.end() && found->second.lightSources > 0;
    litCheckValid = true;
    return litCheckAnswer;
}

// One open side is enough to fail, and a block with a custom mesh counts as open just as Air does.
bool ObjectSpawningManager::Enclosed(ChunkLookupCache& reads, const Index& world) const {
    for (Direction d : SixDirections) {
        const BlockType type = BlockAt(reads, world.GetAdjacentIndex(d));
        if (type == BlockType::Air || BlockDatabase::Find(type).customMesh) {
            return false;
        }
    }
    return true;
}

bool ObjectSpawningManager::DisableLightIteration(const Index& worldIndex) const {
    // A cache of its own keeps this const query away from drainChunks, which belongs to a running
    // drain.
    ChunkLookupCache reads(chunks);
    return Enclosed(reads, worldIndex);
}

// Run for a cell that has been filled. A neighbouring light source is left as it is while it has
// an open side; once all six are closed, its light facing the filled cell goes off. For a source
// above the cell that is its bottom light, or light 0 if it has just one.
void ObjectSpawningManager::Enclose(const Index& world) {
    if (!MayHaveLightsAround(world)) {
        return;
    }
    for (Direction d : SixDirections) {
        const Index neighbour = world.GetAdjacentIndex(d);
        const auto found = lightData.find(neighbour.HashIndex());
        if (found == lightData.end() || !Enclosed(drainChunks, neighbour)) {
            continue;
        }
        const int32_t facing =
            found->second.size() > 1 ? static_cast<int32_t>(BlockInfo::InverseDirection(d)) : 0;
        SwitchLight(neighbour, facing, false);
    }
}

void ObjectSpawningManager::Forget(const Index& origin, const Index& size) {
    // A box that is exactly one chunk of the current table has a single entry, found by the hash
    // of its first cell. For other boxes, or without a table, the entries are walked and each
    // position is tested.
    const bool oneChunk =
        chunks != nullptr && ChunkFirstCell(origin) == origin &&
        size == Index(chunks->chunkWidth, chunks->chunkHeight, chunks->chunkWidth);
    const auto forgetInside = [&](ChunkEntries& entries) {
        for (auto entry = entries.positions.begin(); entry != entries.positions.end();) {
            if (!Inside(entry->second, origin, size)) {
                ++entry;
                continue;
            }
            RemoveLights(entry->second);
            RemoveObject(entry->second);
            // Erasing comes last because both removals read entry->second. They never add or erase
            // a chunk entry, so the references and iterators held here stay valid.
            entry = entries.positions.erase(entry);
        }
        return entries.positions.empty() && entries.lightSources == 0;
    };
    if (oneChunk) {
        const auto chunk = entriesByChunk.find(origin.HashIndex());
        if (chunk != entriesByChunk.end() && forgetInside(chunk->second)) {
            entriesByChunk.erase(chunk);
        }
        return;
    }
    for (auto chunk = entriesByChunk.begin(); chunk != entriesByChunk.end();) {
        // erase already returns the next entry; stepping from the erased iterator would be
        // invalid.
        chunk = forgetInside(chunk->second) ? entriesByChunk.erase(chunk) : std::next(chunk);
    }
}

// The pointer leads into lightData, so do not keep it across a drain, which may replace or remove
// the list. Null means the cell has no lights.
const std::vector<Engine::Light*>* ObjectSpawningManager::LightsAt(const Index& worldIndex) const {
    const auto found = lightData.find(worldIndex.HashIndex());
    return found == lightData.end() ? nullptr : &found->second;
}

Engine::GameObject* ObjectSpawningManager::ObjectAt(const Index& worldIndex) const {
    const auto found = objectData.find(worldIndex.HashIndex());
    return found == objectData.end() ? nullptr : found->second;
}

// Counts the lights themselves, switched off ones included, so a block lit on six sides adds 6
// here but only 1 to lightSources.
size_t ObjectSpawningManager::LightCount() const {
    size_t count = 0;
    for (const auto& [key, lights] : lightData) {
        count += lights.size();
    }
    return count;
}

}  // namespace Delvemark
