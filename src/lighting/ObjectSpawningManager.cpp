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

constexpr Direction SixDirections[] = {Direction::Top,  Direction::Bottom, Direction::Right,
                                       Direction::Left, Direction::Front,  Direction::Back};

glm::vec3 ToVector(const Index& index) {
    return glm::vec3(static_cast<float>(index.x), static_cast<float>(index.y),
                     static_cast<float>(index.z));
}

bool Inside(const Index& at, const Index& origin, const Index& size) {
    return at.x >= origin.x && at.x < origin.x + size.x && at.y >= origin.y &&
           at.y < origin.y + size.y && at.z >= origin.z && at.z < origin.z + size.z;
}

}  // namespace

// ---- writers: queue only

void ObjectSpawningManager::Queue(Command command) {
    std::lock_guard guard(queueLock);
    queued.push_back(std::move(command));
}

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

void ObjectSpawningManager::DisableLightData(const Index& worldIndex, Chunk&, const Index&) {
    Queue({CommandKind::Enclose, worldIndex, BlockType::Air, {}, {}});
}

void ObjectSpawningManager::ForgetChunk(const Chunk& chunk) {
    Queue({CommandKind::Forget,
           Index(chunk.indexX, chunk.indexY, chunk.indexZ),
           BlockType::Air,
           {},
           Index(chunk.Width(), chunk.Height(), chunk.Width())});
}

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

size_t ObjectSpawningManager::PendingCommands() const {
    std::lock_guard guard(queueLock);
    return queued.size() + backlog.size();
}

size_t ObjectSpawningManager::Drain(std::optional<double> budgetSeconds) {
    {
        std::lock_guard guard(queueLock);
        backlog.insert(backlog.end(), std::make_move_iterator(queued.begin()),
                       std::make_move_iterator(queued.end()));
        queued.clear();
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    size_t done = 0;
    while (!backlog.empty()) {
        // The clock is read every few commands: reading it costs as much as
        // most of them.
        if (budgetSeconds && done % 16 == 15 &&
            std::chrono::duration<double>(Clock::now() - start).count() > *budgetSeconds) {
            break;
        }
        const Command command = std::move(backlog.front());
        backlog.pop_front();
        Run(command);
        done += 1;
    }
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
            RemoveLights(command.world);
            // The neighbours' lights facing the freed cell come on.
            for (Direction d : SixDirections) {
                SwitchLight(command.world.GetAdjacentIndex(d),
                            static_cast<int32_t>(BlockInfo::InverseDirection(d)), true);
            }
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

glm::vec3 ObjectSpawningManager::ChunkOrigin(const Index& world) const {
    if (chunks == nullptr) {
        return glm::vec3(0.0f);
    }
    using BrennixFramework::BrenMaths;
    const int32_t w = chunks->chunkWidth;
    const int32_t h = chunks->chunkHeight;
    return ToVector(Index(BrenMaths::FloorDivide(world.x, w) * w,
                          BrenMaths::FloorDivide(world.y, h) * h,
                          BrenMaths::FloorDivide(world.z, w) * w));
}

BlockType ObjectSpawningManager::BlockAt(const Index& world) const {
    if (chunks == nullptr) {
        return BlockType::Air;
    }
    const std::shared_ptr<Chunk> chunk = chunks->GetChunkAtPosition(ToVector(world));
    if (!chunk) {
        return BlockType::Uncalculated;
    }
    return chunk->GetBlockType(
        Index(world.x - chunk->indexX, world.y - chunk->indexY, world.z - chunk->indexZ));
}

Engine::Light& ObjectSpawningManager::NewLight(const Block& block, const glm::vec3& position,
                                               bool on) {
    Engine::GameObject& object = Engine::GameObject::Create("Block Light", &transform());
    object.transform().SetPosition(position);
    Engine::Light& light = object.AddComponent<Engine::Light>();
    light.type = static_cast<Engine::LightType>(block.lightType);
    light.intensity = block.lightIntensity;
    light.range = block.lightRange;
    light.color = block.lightColour;
    light.shadows = Engine::LightShadows::Hard;
    light.shadowStrength = block.lightShadowStrength;
    light.SetEnabled(on);
    return light;
}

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
            lights.push_back(
                &NewLight(block, ToVector(neighbour), BlockAt(neighbour) == BlockType::Air));
        }
    }
    const int64_t key = command.world.HashIndex();
    lightData[key] = std::move(lights);
    positions[key] = command.world;
}

void ObjectSpawningManager::SpawnAttachedObject(const Command& command) {
    const Block& block = BlockDatabase::Find(command.type);
    RemoveObject(command.world);
    Engine::GameObject* object = objectTemplates ? objectTemplates(block.spawnOnCreate) : nullptr;
    if (object == nullptr) {
        return;
    }
    object->transform().SetParent(&transform());
    object->transform().SetPosition(ToVector(command.world) + command.offset);
    const int64_t key = command.world.HashIndex();
    objectData[key] = object;
    positions[key] = command.world;
}

void ObjectSpawningManager::RemoveLights(const Index& world) {
    const auto found = lightData.find(world.HashIndex());
    if (found == lightData.end()) {
        return;
    }
    for (Engine::Light* light : found->second) {
        Engine::Destroy(light->gameObject());
    }
    lightData.erase(found);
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
    const size_t n =
        light >= 0 && static_cast<size_t>(light) < lights.size() ? static_cast<size_t>(light) : 0;
    lights[n]->SetEnabled(on);
}

void ObjectSpawningManager::ForgetPositionIfEmpty(const Index& world) {
    const int64_t key = world.HashIndex();
    if (!lightData.contains(key) && !objectData.contains(key)) {
        positions.erase(key);
    }
}

bool ObjectSpawningManager::DisableLightIteration(const Index& worldIndex) const {
    for (Direction d : SixDirections) {
        const BlockType type = BlockAt(worldIndex.GetAdjacentIndex(d));
        if (type == BlockType::Air || BlockDatabase::Find(type).customMesh) {
            return false;
        }
    }
    return true;
}

void ObjectSpawningManager::Enclose(const Index& world) {
    for (Direction d : SixDirections) {
        const Index neighbour = world.GetAdjacentIndex(d);
        const auto found = lightData.find(neighbour.HashIndex());
        if (found == lightData.end() || !DisableLightIteration(neighbour)) {
            continue;
        }
        const int32_t facing =
            found->second.size() > 1 ? static_cast<int32_t>(BlockInfo::InverseDirection(d)) : 0;
        SwitchLight(neighbour, facing, false);
    }
}

void ObjectSpawningManager::Forget(const Index& origin, const Index& size) {
    for (auto entry = positions.begin(); entry != positions.end();) {
        if (!Inside(entry->second, origin, size)) {
            ++entry;
            continue;
        }
        RemoveLights(entry->second);
        RemoveObject(entry->second);
        entry = positions.erase(entry);
    }
}

const std::vector<Engine::Light*>* ObjectSpawningManager::LightsAt(const Index& worldIndex) const {
    const auto found = lightData.find(worldIndex.HashIndex());
    return found == lightData.end() ? nullptr : &found->second;
}

Engine::GameObject* ObjectSpawningManager::ObjectAt(const Index& worldIndex) const {
    const auto found = objectData.find(worldIndex.HashIndex());
    return found == objectData.end() ? nullptr : found->second;
}

size_t ObjectSpawningManager::LightCount() const {
    size_t count = 0;
    for (const auto& [key, lights] : lightData) {
        count += lights.size();
    }
    return count;
}

}  // namespace Delvemark
