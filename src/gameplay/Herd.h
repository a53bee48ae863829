#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "generation/AnimalTypes.h"
#include "world/ChunkServices.h"
#include "world/Index.h"

namespace Delvemark {

class Animal;
class Herd;

// What a chunk keeps of its herd: it outlives the herd's scene object, which
// it forgets when that goes, and it takes the herd away with the chunk.
// Main thread only, like the herd.
class HerdHandle final : public ChunkHerd {
public:
    explicit HerdHandle(Herd& herd) : herd(&herd) {}
    void EnableAnimals() override;
    bool IsAlive() const override;
    int32_t AnimalType() const override;
    int32_t MemberCount() const override;
    glm::vec3 LocalPosition() const override;
    void ChunkRemoved() override;
    void Forget() { herd = nullptr; }
    Herd* Owner() const { return herd; }

private:
    Herd* herd;
};

// A group of animals of one kind that belongs to a chunk. Its members are
// hidden until the chunk is shown and go with the chunk.
class Herd : public Engine::CloneableComponent<Herd> {
public:
    AnimalTypes animalType = AnimalTypes::None;
    // The chunk, by the world position of its first cell.
    Index chunk = Index::Invalid;
    glm::vec3 localPosition{0.0f};
    bool membersDisabled = true;
    // Members that despawned keep their place (as none): a saved herd counts them.
    std::vector<Animal*> members;
    std::shared_ptr<HerdHandle> record;

    void OnDestroy() override;

    void AddNewMember(Animal& animal);
    void EnableAnimals();
    // The herd's world position: the chunk's first cell plus the local position.
    glm::vec3 Position() const;
    int32_t MemberCount() const { return static_cast<int32_t>(members.size()); }
    // A member's object went away (it despawned): its place stays.
    void MemberGone(const Animal& animal);
    // A member was killed: it leaves the herd.
    void RemoveMember(const Animal& animal);
};

}  // namespace Delvemark
