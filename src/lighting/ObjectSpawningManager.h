#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/SingletonComponent.h"
#include "meshing/MeshingServices.h"
#include "world/BlockType.h"
#include "world/ChunkLookupCache.h"
#include "world/ChunkServices.h"
#include "world/Index.h"

namespace Engine {
class GameObject;
class Light;
}  // namespace Engine

namespace Delvemark {

class ChunkManager;

// The scene lights of light-giving blocks (torches, lit furnaces, lava) and
// the objects some blocks carry. Blocks are written on any thread, scene
// objects exist on the main thread only: every call of a writer just queues
// a command, and once a frame the main thread carries the commands out in
// the order they came. Only the main thread reads or changes the maps, so
// whether a position has lights is always asked there, never on a writer.
//
// Entries are keyed by the hash of the block's world position: writing a
// light-giving block where lights already are replaces them, so a chunk that
// is loaded again never doubles them; a chunk that unloads takes its entries
// with it.
class ObjectSpawningManager : public Engine::SingletonComponent<ObjectSpawningManager>,
                              public BlockObjectSpawning,
                              public BlockObjectPlacement {
public:
    static constexpr bool SimpleLights = false;

    // Block reads for the lights' placement and enclosure (main thread).
    const ChunkManager* chunks = nullptr;
    // Makes the object a block carries, by the template name of its definition.
    std::function<Engine::GameObject*(const std::string&)> objectTemplates;
    // Main-thread time one frame's commands may take; the rest wait their turn.
    double drainBudgetSeconds = 0.001;

    // ---- any thread
    void AddLight(const BlockInfo& blockInfo, const Block& block) override;
    void SpawnObject(const BlockInfo& blockInfo, const Block& block) override;
    void DestroyLightSource(const Index& worldIndex) override;
    void DestroyObject(const Index& worldIndex) override;
    void DisableLightData(const Index& worldIndex, Chunk& chunk,
                          const Index& localPosition) override;
    void ForgetChunk(const Chunk& chunk) override;
    // The mesh worker: where a custom model puts its light and object, in
    // chunk-local space.
    void UpdateLightPosition(const Index& worldIndex, const glm::vec3& position) override;
    void UpdateObjectPosition(const Index& worldIndex, const glm::vec3& position) override;

    // ---- main thread
    void Update() override;
    // Carries out queued commands in order until the budget is spent (all
    // of them without one); the number carried out.
    size_t Drain(std::optional<double> budgetSeconds);
    size_t PendingCommands() const;
    const std::vector<Engine::Light*>* LightsAt(const Index& worldIndex) const;
    Engine::GameObject* ObjectAt(const Index& worldIndex) const;
    size_t LightSourceCount() const { return lightData.size(); }
    size_t LightCount() const;
    size_t ObjectCount() const { return objectData.size(); }
    // True when none of the six neighbours of the cell is Air or a custom model.
    bool DisableLightIteration(const Index& worldIndex) const;

private:
    enum class CommandKind {
        AddLight,
        AddObject,
        DestroyLight,
        DestroyObject,
        Enclose,
        Forget,
        MoveLight,
        MoveObject
    };
    struct Command {
        CommandKind kind = CommandKind::AddLight;
        Index world;
        BlockType type = BlockType::Air;
        glm::vec3 offset{0.0f};
        // Forget: the chunk's first cell and size.
        Index extent;
    };

    void Queue(const Command& command);
    void TakeQueued();
    void Run(const Command& command);
    void SpawnLights(const Command& command);
    void SpawnAttachedObject(const Command& command);
    void RemoveLights(const Index& world);
    void RemoveObject(const Index& world);
    void SwitchLight(const Index& world, int32_t light, bool on);
    void Enclose(const Index& world);
    void Forget(const Index& origin, const Index& size);
    void RememberPosition(const Index& world);
    void ForgetPositionIfEmpty(const Index& world);
    // False when no light-giving block can be at the cell or beside it:
    // most written blocks are far from any light, and this answers for them
    // with one look at their chunk instead of one per neighbour.
    bool MayHaveLightsAround(const Index& world);
    Index ChunkFirstCell(const Index& world) const;
    int64_t ChunkKey(const Index& world) const { return ChunkFirstCell(world).HashIndex(); }
    glm::vec3 ChunkOrigin(const Index& world) const;
    BlockType BlockAt(ChunkLookupCache& reads, const Index& world) const;
    bool Enclosed(ChunkLookupCache& reads, const Index& world) const;
    void CountLightSource(const Index& world, int change);
    Engine::Light& NewLight(const Block& block, const glm::vec3& position, bool on);

    mutable std::mutex queueLock;
    std::vector<Command> queued;  // writers append here, under queueLock
    // Main thread: taken from `queued`; the commands before `nextCommand`
    // have run. Taken whole (a swap) when everything before has run, so
    // neither list allocates once both have grown to a frame's commands.
    std::vector<Command> backlog;
    size_t nextCommand = 0;
    // Main thread, during a drain: the chunks the light commands read.
    ChunkLookupCache drainChunks{nullptr};
    std::unordered_map<int64_t, std::vector<Engine::Light*>> lightData;
    std::unordered_map<int64_t, Engine::GameObject*> objectData;
    // Per chunk (by the key of its first cell): the world position of each
    // entry key with lights or an object, so that an unloading chunk visits
    // only its own entries, and how many of them have lights.
    struct ChunkEntries {
        std::unordered_map<int64_t, Index> positions;
        size_t lightSources = 0;
    };
    std::unordered_map<int64_t, ChunkEntries> entriesByChunk;
    // MayHaveLightsAround's last answer, while no light source came or went.
    int64_t litCheckChunk = 0;
    bool litCheckValid = false;
    bool litCheckAnswer = false;
};

}  // namespace Delvemark
