/*
 * Turns queued herd requests into herd objects with their animals. Both Generate overloads end in
 * the same locked queue, the saved-herd one after checking its values. Once a frame Update swaps
 * that queue with a second buffer and spawns from it without holding the lock. Each herd is
 * registered with its chunk through a handle, and its animals stay inactive until the chunk is
 * shown.
 */
#include "gameplay/HerdManager.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "gameplay/Herd.h"
#include "generation/AnimalTypes.h"
#include "world/Chunk.h"

namespace Delvemark {

void HerdManager::Requests::Clear() {
    spawnPositions.clear();
    animalTypes.clear();
    herdSizes.clear();
    chunks.clear();
}

// Both ends are exclusive: None and Last are markers, not kinds that can be spawned.
bool HerdManager::IsAnimalType(int32_t type) {
    return type > static_cast<int32_t>(AnimalTypes::None) &&
           type < static_cast<int32_t>(AnimalTypes::Last);
}

void HerdManager::Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, AnimalTypes animal,
                           int32_t herdSize) {
    const glm::vec3 position(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // A weak reference lets a chunk be freed while its request waits; the request is then dropped
    // when the queue is drained.
    std::weak_ptr<Chunk> owner = chunk.weak_from_this();
    // One lock covers all four pushes, so an index always refers to the same request in each list.
    std::lock_guard guard(threadLock);
    requests.spawnPositions.push_back(position);
    requests.animalTypes.push_back(animal);
    requests.herdSizes.push_back(herdSize);
    requests.chunks.push_back(std::move(owner));
}

void HerdManager::Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, int32_t animalType,
                           int32_t herdSize) {
    // Sizes 0 to 64 pass, so an empty herd is accepted, while -1 or 65 is refused. Checking before
    // the cast keeps unknown values out of the enum.
    if (!IsAnimalType(animalType) || herdSize < 0 || herdSize > MaxHerdSize) {
        Engine::Log::Warning(fmt::format(
            "Chunk {}: a saved herd of type {} with {} members is no herd; it is left out",
            chunk.ToString(), animalType, herdSize));
        return;
    }
    Generate(x, y, z, chunk, static_cast<AnimalTypes>(animalType), herdSize);
}

size_t HerdManager::PendingRequests() const {
    std::lock_guard guard(threadLock);
    return requests.Size();
}

void HerdManager::Update() {
    SpawnRequestedHerds();
}

size_t HerdManager::SpawnRequestedHerds() {
    {
        std::lock_guard guard(threadLock);
        if (requests.Size() == 0) {
            return 0;
        }
        // The other buffer was cleared after the last drain, so the swap leaves the queue empty
        // and keeps the lock short.
        std::swap(requests, draining);
    }
    size_t spawned = 0;
    for (size_t i = 0; i < draining.Size(); i++) {
        const std::shared_ptr<Chunk> chunk = draining.chunks[i].lock();
        // Skipped requests are not retried and do not count as spawned.
        if (!chunk || chunk->IsRemoved()) {
            continue;
        }
        // The same herd of the same chunk always turns out the same. Different
        // chunks whose sums match share a seed.
        const uint32_t seed =
            static_cast<uint32_t>(HerdSeed) *
            (static_cast<uint32_t>(worldSeed) * static_cast<uint32_t>(chunk->indexX) +
             static_cast<uint32_t>(worldSeed) * static_cast<uint32_t>(chunk->indexZ));
        // Chunks at (16, 32) and (32, 16) both sum to 48 and so get the same seed. The arithmetic
        // is unsigned because it may overflow, which wraps there but is undefined for signed
        // integers. The generator is shared, so it is reseeded before each herd.
        surroundings->random.Reseed(static_cast<int32_t>(seed));
        SpawnHerd(*chunk, draining.animalTypes[i], draining.herdSizes[i],
                  draining.spawnPositions[i]);
        spawned += 1;
    }
    // Without this, the next swap would put these requests back in the queue and spawn them again.
    draining.Clear();
    return spawned;
}

Herd* HerdManager::SpawnHerd(Chunk& chunk, AnimalTypes animal, int32_t count,
                             const glm::vec3& position) {
    Engine::GameObject& object =
        Engine::GameObject::Create(fmt::format("{} Herd", AnimalName(animal)));
    Herd& herd = object.AddComponent<Herd>();
    herd.animalType = animal;
    herd.membersDisabled = true;
    // The chunk and local position must be set before Position() is used below, since it adds the
    // two.
    herd.chunk = Index(chunk.indexX, chunk.indexY, chunk.indexZ);
    herd.localPosition = position;
    object.transform().SetPosition(herd.Position());
    herd.record = std::make_shared<HerdHandle>(herd);
    chunk.AddHerd(herd.record);
    for (int32_t n = 0; n < count; n++) {
        Engine::GameObject* member = animalTemplates ? animalTemplates(animal) : nullptr;
        Animal* creature = member != nullptr ? member->GetComponent<Animal>() : nullptr;
        if (creature == nullptr) {
            // A kind without a template, or an object without an Animal, adds no member, so the
            // herd can end up smaller than the count asked for.
            continue;
        }
        creature->surroundings = surroundings;
        herd.AddNewMember(*creature);
        member->transform().SetParent(&object.transform());
        member->transform().SetPosition(herd.Position());
        // Matches membersDisabled, which EnableAnimals checks before it activates anyone.
        member->SetActive(false);
    }
    // A herd that comes after its chunk was shown (a request drained a frame
    // late, a chunk loaded whole) appears at once: the next rebuild of that
    // chunk may never come.
    if (chunk.pipeline.IsShown()) {
        herd.EnableAnimals();
    }
    return &herd;
}

}  // namespace Delvemark
