#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/SingletonComponent.h"
#include "gameplay/Animal.h"
#include "generation/HerdRequests.h"
#include "persistence/HerdSpawning.h"
#include "world/Index.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {

class Chunk;
class Herd;

// Creates the herds that world generation and chunk loading ask for. The
// requests come from the generation worker and are only queued there; the
// herds and their animals are made on the main thread once a frame.
class HerdManager : public Engine::SingletonComponent<HerdManager>,
                    public Generators::HerdRequests,
                    public HerdSpawning {
public:
    // The largest herd a request may ask for; a saved herd beyond it is damage.
    static constexpr int32_t MaxHerdSize = 64;

    int32_t HerdSeed = 1447577;
    int32_t worldSeed = 0;
    // Makes the object of one animal of a kind, with its Animal (tuned for the
    // kind) and its model; none for a kind without a template.
    std::function<Engine::GameObject*(AnimalTypes)> animalTemplates;
    std::shared_ptr<AnimalSurroundings> surroundings = std::make_shared<AnimalSurroundings>();

    // The queued requests, four parallel lists.
    struct Requests {
        std::vector<glm::vec3> spawnPositions;
        std::vector<AnimalTypes> animalTypes;
        std::vector<int32_t> herdSizes;
        std::vector<std::weak_ptr<Chunk>> chunks;
        void Clear();
        size_t Size() const { return animalTypes.size(); }
    };

    // Any thread: one herd request (chunk-local position).
    void Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, AnimalTypes animal,
                  int32_t herdSize) override;
    // A saved herd; its type and size are checked, a bad record is refused
    // with a log line.
    void Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, int32_t animalType,
                  int32_t herdSize) override;

    void Update() override;
    // The frame's requests: taken from the queue under the lock, spawned
    // outside it, so a worker never waits for herds being made.
    size_t SpawnRequestedHerds();
    Herd* SpawnHerd(Chunk& chunk, AnimalTypes animal, int32_t count, const glm::vec3& position);
    size_t PendingRequests() const;

    static bool IsAnimalType(int32_t type);

private:
    mutable std::mutex threadLock;
    Requests requests;
    Requests draining;
};

}  // namespace Delvemark
