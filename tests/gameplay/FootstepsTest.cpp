#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/BlockSounds.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/AudioDatabase.h"
#include "framework/AudioPool.h"
#include "gameplay/Footsteps.h"
#include "gameplay/PlayerFixture.h"
#include "support/RecordingAudio.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::SoundEffectType;

// The player in control over a floor of two materials (stone where the local
// x is 0 or 1, sand where it is 2 or 3), its footsteps played through the
// audio database onto a recording device. Effect i's clip is i + 1 samples
// long, which tells a recorded play's effect.
class FootstepsTest : public PlayerTests::PlayerFixture {
protected:
    FootstepsTest() { runtime.audio = &device; }
    // The sources go before the device they play on.
    ~FootstepsTest() override {
        loop.Shutdown();
        runtime.audio = nullptr;
    }

    void SetUpFloorAndSounds() {
        Engine::GameObject& effects = Engine::GameObject::Create("Sound Effects");
        auto& pool = effects.AddComponent<BrennixFramework::AudioPool>();
        for (int i = 0; i < 4; i++) {
            pool.audioSources.push_back(&Engine::GameObject::Create("Player", &effects.transform())
                                             .AddComponent<Engine::AudioSource>());
        }
        auto& database = effects.AddComponent<Delvemark::AudioDatabase>();
        for (int effect = 0; effect < Delvemark::SoundEffectTypeCount; effect++) {
            Engine::SoundSamples sound;
            sound.samples.assign(static_cast<size_t>(effect + 1), int16_t{100});
            pool.audioClips.push_back(std::make_shared<Engine::AudioClip>("effect", sound));
            database.minPitchDeviations.push_back(1.0f);
            database.maxPitchDeviations.push_back(1.0f);
        }
        database.soundEffectPool = &pool;
        database.clips = pool.audioClips;

        footsteps = &body->AddComponent<Delvemark::Footsteps>();
        footsteps->player = player;
        footsteps->stepSounds = Delvemark::StepSoundsByBlock();
        footsteps->strideLength = 1.0f;

        SpawnAndTakeControl();
        chunk = manager->GetChunkAtPosition(player->Position());
        ASSERT_TRUE(chunk);
        for (int32_t x = 0; x < 4; x++) {
            for (int32_t z = 0; z < 4; z++) {
                chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(x, 0, z),
                                          x < 2 ? BlockType::Stone : BlockType::Sand);
            }
        }
    }

    // Feet on the floor's top at local (x, 0.5, z).
    glm::vec3 OnTheFloor(float x, float z) const {
        return glm::vec3(static_cast<float>(chunk->indexX) + x, 0.5f,
                         static_cast<float>(chunk->indexZ) + z);
    }

    // Walks three blocks along z in half-block steps, one per frame.
    std::vector<SoundEffectType> WalkThreeBlocksAt(float x) {
        device.plays.clear();
        device.FinishAll();
        // Arriving at the start is no walk: a frame off the ground forgets
        // where the feet were.
        body->transform().SetPosition(OnTheFloor(x, 0.0f));
        const bool grounded = motor->grounded;
        motor->grounded = false;
        RunFrames(1);
        motor->grounded = grounded;
        RunFrames(1);
        for (int move = 1; move <= 6; move++) {
            body->transform().SetPosition(OnTheFloor(x, 0.5f * static_cast<float>(move)));
            RunFrames(1);
            device.FinishAll();
        }
        std::vector<SoundEffectType> heard;
        for (const auto& play : device.plays) {
            heard.push_back(
                static_cast<SoundEffectType>(device.bufferLengths.at(play.buffer - 1) - 1));
        }
        return heard;
    }

    TestSupport::RecordingAudio device;
    Delvemark::Footsteps* footsteps = nullptr;
    std::shared_ptr<Chunk> chunk;
};

TEST_F(FootstepsTest, EachStrideWalkedSoundsTheBlockUnderfootAtTheFeet) {
    SetUpFloorAndSounds();
    using Steps = std::vector<SoundEffectType>;
    EXPECT_EQ(WalkThreeBlocksAt(0.0f), Steps(3, SoundEffectType::StepStone));
    EXPECT_EQ(WalkThreeBlocksAt(3.0f), Steps(3, SoundEffectType::StepSand));
    ASSERT_FALSE(device.plays.empty());
    EXPECT_EQ(device.plays.back().settings.position, OnTheFloor(3.0f, 3.0f));
}

TEST_F(FootstepsTest, NoStepsInTheAirInWaterWhileFlyingOrAcrossATeleport) {
    SetUpFloorAndSounds();
    motor->grounded = false;
    EXPECT_TRUE(WalkThreeBlocksAt(0.0f).empty()) << "in the air";
    motor->grounded = true;
    motor->swimming = true;
    EXPECT_TRUE(WalkThreeBlocksAt(0.0f).empty()) << "swimming";
    motor->swimming = false;
    flying->SetEnabled(true);
    EXPECT_TRUE(WalkThreeBlocksAt(0.0f).empty()) << "flying";
    flying->SetEnabled(false);

    // A far jump (a teleport, a rescue) is no walk.
    device.plays.clear();
    body->transform().SetPosition(OnTheFloor(0.0f, 0.0f));
    RunFrames(1);
    body->transform().SetPosition(OnTheFloor(0.0f, 3.0f));
    RunFrames(1);
    EXPECT_TRUE(device.plays.empty()) << "teleported";

    for (int32_t z = 0; z < 4; z++) {
        chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(1, 0, z), BlockType::Air);
    }
    EXPECT_TRUE(WalkThreeBlocksAt(1.0f).empty()) << "over air";
}

}  // namespace
