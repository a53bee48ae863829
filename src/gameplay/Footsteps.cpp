#include "gameplay/Footsteps.h"

#include <cmath>
#include <memory>

#include "framework/AudioDatabase.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMotor.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/Index.h"

namespace Delvemark {
namespace {

// A jump in position longer than this is a teleport or a rescue, not a walk.
constexpr float LongestStepPerFrame = 2.0f;
// The feet rest on the top face of a block; a little below it is the block.
constexpr float BelowTheFeet = 0.25f;

}  // namespace

bool Footsteps::IsWalking() const {
    if (player == nullptr || !player->IsInControl() || player->IsFlying() ||
        player->motor == nullptr) {
        return false;
    }
    const PlayerMotor& motor = *player->motor;
    return !motor.IsSwimming() && (motor.IsGrounded() || motor.IsClimbing());
}

SoundEffectType Footsteps::StepSoundAt(const glm::vec3& feet) const {
    if (player == nullptr || player->world.chunkManager == nullptr) {
        return SoundEffectType::None;
    }
    const ChunkManager& chunks = *player->world.chunkManager;
    for (const glm::vec3 at : {feet, feet - glm::vec3(0.0f, BelowTheFeet, 0.0f)}) {
        const std::shared_ptr<Chunk> chunk = chunks.GetChunkAtPosition(at);
        if (!chunk) {
            continue;
        }
        const Index local = Index(at) - Index(chunk->indexX, chunk->indexY, chunk->indexZ);
        const auto type = static_cast<size_t>(chunk->GetBlock(local).type);
        if (type < stepSounds.size() && stepSounds[type] != SoundEffectType::None) {
            return stepSounds[type];
        }
    }
    return SoundEffectType::None;
}

void Footsteps::Step(const glm::vec3& feet) {
    const SoundEffectType sound = StepSoundAt(feet);
    if (AudioDatabase::Instance != nullptr && sound != SoundEffectType::None) {
        AudioDatabase::Instance->PlayClip(sound, feet);
    }
}

void Footsteps::Update() {
    if (!IsWalking()) {
        lastFeet.reset();
        return;
    }
    const glm::vec3 feet = player->FeetPosition();
    if (lastFeet) {
        const glm::vec3 moved = feet - *lastFeet;
        // On a ladder the climb counts; on the ground only the way across.
        const float distance =
            player->motor->IsClimbing()
                ? std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z)
                : std::sqrt(moved.x * moved.x + moved.z * moved.z);
        if (distance < LongestStepPerFrame) {
            walked += distance;
        }
    }
    lastFeet = feet;
    if (walked >= strideLength) {
        walked = std::fmod(walked, strideLength);
        Step(feet);
    }
}

}  // namespace Delvemark
