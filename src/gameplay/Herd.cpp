/*
 * Ties a group of animals to its chunk through a handle that can outlast the group. Handle and
 * herd point at each other, and members point back at the herd, so whichever side goes first
 * clears the other's pointer. Handle calls on a herd that is gone do nothing or return zero
 * values.
 */
#include "gameplay/Herd.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "gameplay/Animal.h"

namespace Delvemark {

void HerdHandle::EnableAnimals() {
    if (herd != nullptr) {
        herd->EnableAnimals();
    }
}

// Despawned members still count, so a herd whose animals have all despawned is alive; one whose
// members were all killed is not.
bool HerdHandle::IsAlive() const {
    return herd != nullptr && herd->MemberCount() > 0;
}

int32_t HerdHandle::AnimalType() const {
    return herd != nullptr ? static_cast<int32_t>(herd->animalType) : 0;
}

int32_t HerdHandle::MemberCount() const {
    return herd != nullptr ? herd->MemberCount() : 0;
}

glm::vec3 HerdHandle::LocalPosition() const {
    return herd != nullptr ? herd->localPosition : glm::vec3(0.0f);
}

void HerdHandle::ChunkRemoved() {
    if (herd != nullptr) {
        Engine::Destroy(herd->gameObject());
        herd = nullptr;
    }
}

// Both the handle and the animals hold raw pointers to this herd, so they are cleared before it
// goes.
void Herd::OnDestroy() {
    if (record) {
        record->Forget();
    }
    for (Animal* member : members) {
        if (member != nullptr) {
            member->herd = nullptr;
        }
    }
}

void Herd::AddNewMember(Animal& animal) {
    members.push_back(&animal);
    animal.herd = this;
}

void Herd::EnableAnimals() {
    if (!membersDisabled) {
        return;
    }
    for (Animal* member : members) {
        if (member != nullptr) {
            member->gameObject().SetActive(true);
        }
    }
    membersDisabled = false;
}

glm::vec3 Herd::Position() const {
    return glm::vec3(static_cast<float>(chunk.x), static_cast<float>(chunk.y),
                     static_cast<float>(chunk.z)) +
           localPosition;
}

void Herd::MemberGone(const Animal& animal) {
    // Three members with one despawned still count as three, where RemoveMember would leave two.
    // The slot becomes null, which is why loops over the members test for it.
    std::replace(members.begin(), members.end(), const_cast<Animal*>(&animal),
                 static_cast<Animal*>(nullptr));
}

void Herd::RemoveMember(const Animal& animal) {
    members.erase(std::remove(members.begin(), members.end(), &animal), members.end());
}

}  // namespace Delvemark
