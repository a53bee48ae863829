#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "framework/SoundEffectType.h"

namespace Delvemark {

class Player;

// The player's footsteps: one step sound per stride walked on the ground or
// climbed on a ladder, of the block underfoot, at the feet. Silent while
// flying, swimming, in the air or before the player has control. Main
// thread only; sits on the player's object.
class Footsteps : public Engine::CloneableComponent<Footsteps> {
public:
    // ---- configured
    Player* player = nullptr;  // not owned
    // The step sound of each block type, indexed by type.
    std::vector<SoundEffectType> stepSounds;
    // Blocks walked between two steps.
    float strideLength = 1.7f;

    void Update() override;

    // The step of what the feet stand on: the feet's own cell when it sounds
    // (a slab, a ladder), else the cell below; None over air and water.
    SoundEffectType StepSoundAt(const glm::vec3& feet) const;

private:
    bool IsWalking() const;
    void Step(const glm::vec3& feet);

    std::optional<glm::vec3> lastFeet;
    float walked = 0.0f;
};

}  // namespace Delvemark
