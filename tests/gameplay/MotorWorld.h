#pragma once

// A small world of real chunks for the character motor's tests: 4 x 1 x 4
// chunks of 8 x 16 x 8 blocks (two sections of eight rows each), filled from
// a function of the world block, meshed by the chunk mesher, and read in place
// by physics through the chunk collider source. Around it a player object as
// the game builds it: controller, motor, input controller, flying controls,
// mouse look on the body and a camera child, steered through the engine's
// input by a scripted window at 50 frames a second (one physics step each).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/CharacterMotor.h"
#include "gameplay/FPSInputController.h"
#include "gameplay/FlyingControls.h"
#include "gameplay/MouseLook.h"
#include "meshing/ChunkColliderSource.h"
#include "meshing/ChunkMeshCreator.h"
#include "meshing/ChunkSections.h"
#include "support/EngineFixture.h"
#include "support/TinyWorld.h"

namespace MotorTests {

using Delvemark::BlockType;

constexpr int ChunkWidth = 8;
constexpr int ChunkHeight = 16;
constexpr int ChunksAcross = 4;

inline int FloorDivide(int value, int size) {
    return value >= 0 ? value / size : -((-value + size - 1) / size);
}

// Counts the motor's messages and the controller's reports.
class MotorLog : public Engine::CloneableComponent<MotorLog>,
                 public Moving::CharacterMotorListener,
                 public Engine::ControllerHitReceiver {
public:
    void OnJump() override { jumps++; }
    void OnFall() override { falls++; }
    void OnLand() override {
        lands++;
        onLadderAtLanding = gameObject().GetComponent<Moving::CharacterMotor>()->IsOnLadder();
    }
    void OnLanded(const Moving::Landing& landing) override { landings.push_back(landing); }
    void OnEnteredWater() override { enteredWater++; }
    void OnExitedWater() override { exitedWater++; }
    void OnControllerColliderHit(const Engine::ControllerColliderHit& hit) override {
        hits.push_back(hit);
    }

    int jumps = 0;
    int falls = 0;
    int lands = 0;
    int enteredWater = 0;
    int exitedWater = 0;
    bool onLadderAtLanding = false;
    std::vector<Moving::Landing> landings;
    std::vector<Engine::ControllerColliderHit> hits;
};

// What the game's block sensing does for water and ladders, from the block
// at the player's position: water with no air above it swims, entering a
// ladder's cell climbs. Runs each physics step before the motor.
class BlockSense : public Engine::CloneableComponent<BlockSense> {
public:
    std::function<BlockType(int, int, int)> blockAt;
    Moving::CharacterMotor* motor = nullptr;

    void FixedUpdate() override {
        const glm::vec3 position = transform().position();
        const glm::ivec3 cell(std::lround(position.x), std::lround(position.y),
                              std::lround(position.z));
        const BlockType here = blockAt(cell.x, cell.y, cell.z);
        motor->SetIsSwimming(here == BlockType::Water &&
                             blockAt(cell.x, cell.y + 1, cell.z) != BlockType::Air);
        if (here == BlockType::WoodenLadder && cell != lastCell) {
            motor->SetIsClimbing(true);
        }
        lastCell = cell;
    }

    glm::ivec3 lastCell{INT32_MIN};
};

class MotorWorld : public TestSupport::EngineFixture {
protected:
    static constexpr float Radius = 0.3f;
    static constexpr float Height = 1.8f;
    // The capsule's centre above its feet.
    static constexpr float FeetToCentre = Height * 0.5f;

    // Builds the world from `fill` and the player standing with its feet at
    // `feet`, facing +z.
    void Build(std::function<BlockType(int, int, int)> fill, const glm::vec3& feet) {
        blockAt = std::move(fill);
        for (int cz = 0; cz < ChunksAcross; ++cz) {
            for (int cx = 0; cx < ChunksAcross; ++cx) {
                chunks.push_back(tiny.MakeChunk(
                    Delvemark::Index(cx, 0, cz), [this, cx, cz](int32_t x, int32_t y, int32_t z) {
                        return blockAt(cx * ChunkWidth + x, y, cz * ChunkWidth + z);
                    }));
            }
        }
        for (const std::shared_ptr<Delvemark::Chunk>& chunk : chunks) {
            auto* sections = dynamic_cast<Delvemark::ChunkSections*>(chunk->sceneSide.get());
            ASSERT_NE(sections, nullptr);
            for (int32_t i = 0; i < 2; ++i) {
                Delvemark::ChunkMeshCreator creator(i, nullptr, *tiny.manager, tiny.Services());
                creator.chunk = chunk.get();
                ASSERT_TRUE(creator.CalculateMesh());
                Delvemark::ChunkSections::Section& section = sections->sections[i];
                ASSERT_TRUE(creator.BuildMesh(section.render, section.solidCollider,
                                              section.triggerCollider));
            }
        }
        scene.AddSource(source);
        MakePlayer(feet);
    }

    void MakePlayer(const glm::vec3& feet) {
        Engine::GameObject& body = Engine::GameObject::Create("Player");
        body.transform().SetPosition(feet + glm::vec3(0.0f, FeetToCentre, 0.0f));
        player = &body;
        controller = &body.AddComponent<Engine::CharacterController>();
        controller->radius = Radius;
        controller->height = Height;
        controller->stepOffset = 0.3f;
        controller->skinWidth = 0.05f;
        sense = &body.AddComponent<BlockSense>();
        log = &body.AddComponent<MotorLog>();
        motor = &body.AddComponent<Moving::CharacterMotor>();
        // The world's water sensing decides from the first step on.
        motor->swimming.enabled = false;
        sense->blockAt = blockAt;
        sense->motor = motor;
        input = &body.AddComponent<Moving::FPSInputController>();
        flying = &body.AddComponent<Delvemark::FlyingControls>();
        bodyLook = &body.AddComponent<BrennixFramework::MouseLook>();
        bodyLook->axes = BrennixFramework::MouseLook::RotationAxes::MouseX;
        Engine::GameObject& eyes = Engine::GameObject::Create("Main Camera", &body.transform());
        eyes.transform().SetLocalPosition({0.0f, 0.7f, 0.0f});
        eyes.AddComponent<Engine::Camera>();
        cameraLook = &eyes.AddComponent<BrennixFramework::MouseLook>();
        cameraLook->axes = BrennixFramework::MouseLook::RotationAxes::MouseY;
        camera = &eyes;
    }

    glm::vec3 Feet() const {
        return player->transform().position() - glm::vec3(0.0f, FeetToCentre, 0.0f);
    }
    void PutFeetAt(const glm::vec3& feet) {
        player->transform().SetPosition(feet + glm::vec3(0.0f, FeetToCentre, 0.0f));
    }
    void Run(int frames) { RunFrames(frames); }
    // Holds a key from the next frame on for `frames` frames.
    void Hold(Engine::KeyCode key, int frames) {
        const int64_t next = Engine::Time::frameCount() + 1;
        window.PressKey(next, key);
        window.ReleaseKey(next + frames, key);
    }

    DelvemarkTests::TinyWorld tiny{ChunkWidth, ChunkHeight, 2};
    Engine::PhysicsScene scene;
    Delvemark::ChunkColliderSource source{*tiny.manager};
    std::vector<std::shared_ptr<Delvemark::Chunk>> chunks;
    std::function<BlockType(int, int, int)> blockAt;

    Engine::GameObject* player = nullptr;
    Engine::GameObject* camera = nullptr;
    Engine::CharacterController* controller = nullptr;
    Moving::CharacterMotor* motor = nullptr;
    Moving::FPSInputController* input = nullptr;
    Delvemark::FlyingControls* flying = nullptr;
    BrennixFramework::MouseLook* bodyLook = nullptr;
    BrennixFramework::MouseLook* cameraLook = nullptr;
    BlockSense* sense = nullptr;
    MotorLog* log = nullptr;
};

}  // namespace MotorTests
