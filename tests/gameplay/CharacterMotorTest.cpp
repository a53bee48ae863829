#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "gameplay/MotorWorld.h"

namespace {

using Delvemark::BlockType;
using Engine::KeyCode;

constexpr int PerSecond = 50;  // frames, each with one physics step

// Stone up to y = 2 (ground at 2.5) everywhere. A wall at z 12 ... 16 (x 4 ... 6,
// up to y = 7, top at 7.5) with a ladder in front of it at x = 5, z = 11,
// y 3 ... 7: five blocks. A pool at x 25 ... 29, z 25 ... 29: water y 3 ... 6
// with stone around it up to y = 6.
BlockType Fixture(int x, int y, int z) {
    if (y < 0 || y >= MotorTests::ChunkHeight) {
        return BlockType::Air;
    }
    if (y <= 2) {
        return BlockType::Stone;
    }
    if (z >= 12 && z <= 16 && x >= 4 && x <= 6 && y <= 7) {
        return BlockType::Stone;
    }
    if (x == 5 && z == 11 && y <= 7) {
        return BlockType::WoodenLadder;
    }
    if (x >= 24 && x <= 30 && z >= 24 && z <= 30 && y <= 6) {
        const bool inner = x >= 25 && x <= 29 && z >= 25 && z <= 29;
        return inner ? BlockType::Water : BlockType::Stone;
    }
    return BlockType::Air;
}

constexpr float Ground = 2.5f;

class CharacterMotorTest : public MotorTests::MotorWorld {
protected:
    void SetUp() override { Build(Fixture, {12.0f, Ground, 2.0f}); }

    // Highest feet height reached over the frames.
    float HighestOver(int frames) {
        float highest = Feet().y;
        for (int i = 0; i < frames; ++i) {
            Run(1);
            highest = std::max(highest, Feet().y);
        }
        return highest;
    }
};

TEST_F(CharacterMotorTest, StandingStillStaysOnTheGround) {
    Run(PerSecond);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);
    EXPECT_EQ(log->falls, 0);
    EXPECT_EQ(motor->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(motor->IsInWater());
    EXPECT_FALSE(motor->IsOnLadder());
}

TEST_F(CharacterMotorTest, WalkingForFiveSecondsCoversWhatTheSpeedsGive) {
    Run(2);
    const glm::vec3 start = Feet();
    Hold(KeyCode::W, 5 * PerSecond);
    Run(5 * PerSecond);
    // 3 blocks a second once the "Vertical" axis is full; it rises to full in
    // a third of a second, and the speed goes with its square meanwhile:
    // 3 * (5 - 1/3) + 3 * (1/3) / 3.
    const float expected = 3.0f * (5.0f - 1.0f / 3.0f) + 1.0f / 3.0f;
    EXPECT_NEAR(Feet().z - start.z, expected, 0.1f);
    EXPECT_NEAR(Feet().x, start.x, 1e-4f);
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_EQ(log->falls, 0);
}

TEST_F(CharacterMotorTest, SpeedsFollowTheEllipseOfDirections) {
    struct Case {
        std::vector<KeyCode> keys;
        float speed;
    };
    // Forward 3, backwards and sideways 2; diagonally forward the ellipse
    // gives 2.35.
    const std::vector<Case> cases = {{{KeyCode::W}, 3.0f},
                                     {{KeyCode::S}, 2.0f},
                                     {{KeyCode::A}, 2.0f},
                                     {{KeyCode::D}, 2.0f},
                                     {{KeyCode::W, KeyCode::D}, 2.3534f},
                                     {{KeyCode::S, KeyCode::A}, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, " << c.speed);
        PutFeetAt({16.0f, Ground, 16.0f});
        Run(PerSecond / 2);
        for (KeyCode key : c.keys) {
            Hold(key, PerSecond);
        }
        Run(PerSecond * 3 / 4);
        EXPECT_NEAR(glm::length(motor->velocity()), c.speed, 0.01f);
        Run(PerSecond);
    }
    // Buffs scale every direction.
    motor->movement.speedMultiplier = 1.5f;
    Hold(KeyCode::W, PerSecond);
    Run(PerSecond * 3 / 4);
    EXPECT_NEAR(glm::length(motor->velocity()), 4.5f, 0.01f);
}

TEST_F(CharacterMotorTest, AJumpRisesByTheHeightTheSettingsGive) {
    Run(2);
    struct Case {
        int heldFrames;
        float jumpingMultiplier;
        float height;
    };
    // Launched at sqrt(2 g h); stepping at 50 a second adds half a step of
    // that speed. Held, gravity is cancelled for extraHeight more.
    const std::vector<Case> cases = {
        {1, 1.0f, 1.0f}, {1, 2.0f, 2.0f}, {3 * PerSecond, 1.0f, 1.0f + 4.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.heldFrames << " frames held, x" << c.jumpingMultiplier);
        motor->jumping.jumpingMultiplier = c.jumpingMultiplier;
        const int jumpsBefore = log->jumps;
        const float launch = std::sqrt(2.0f * 9.81f * c.jumpingMultiplier);
        Hold(KeyCode::Space, c.heldFrames);
        const float highest = HighestOver(4 * PerSecond);
        EXPECT_EQ(log->jumps, jumpsBefore + 1);
        const float stepping = launch * 0.02f / 2.0f;
        EXPECT_NEAR(highest - Ground, c.height + stepping, 0.05f);
        EXPECT_TRUE(motor->IsGrounded());
        EXPECT_FALSE(motor->IsJumping());
    }
    EXPECT_NEAR(motor->CalculateJumpVerticalSpeed(1.0f), 4.4294f, 1e-3f);
}

TEST_F(CharacterMotorTest, JumpPressedJustBeforeLandingJumpsOnLanding) {
    // Dropped from 1.5 blocks, it lands after about 0.55 s: find the frame.
    PutFeetAt({16.0f, Ground + 1.5f, 16.0f});
    motor->grounded = false;
    int landingFrame = 0;
    for (int frame = 1; log->lands == 0 && frame < PerSecond * 2; ++frame) {
        Run(1);
        landingFrame = frame;
    }
    ASSERT_EQ(log->lands, 1);
    struct Case {
        int framesEarly;
        bool jumps;
    };
    // Within the 0.2 s buffer it jumps on landing; earlier it does not, as
    // long as the key stays held.
    for (const Case c : {Case{5, true}, Case{9, true}, Case{15, false}}) {
        SCOPED_TRACE(c.framesEarly);
        PutFeetAt({16.0f, Ground + 1.5f, 16.0f});
        motor->SetVelocity(glm::vec3(0.0f));  // airborne, at rest
        const int jumpsBefore = log->jumps;
        Run(landingFrame - c.framesEarly - 1);
        EXPECT_EQ(log->jumps, jumpsBefore);
        Hold(KeyCode::Space, c.framesEarly + 10);
        Run(c.framesEarly + 12);
        EXPECT_EQ(log->jumps, jumpsBefore + (c.jumps ? 1 : 0));
        Run(2 * PerSecond);
    }
}

TEST_F(CharacterMotorTest, ALongFallLandsOnceAtTheTerminalSpeedAtMost) {
    // At the corner of four chunks: the landing touches four colliders at once.
    Run(2);
    PutFeetAt({15.5f, Ground + 20.0f, 15.5f});
    motor->SetVelocity(glm::vec3(0.0f));
    log->hits.clear();
    float fastest = 0.0f;
    for (int i = 0; i < 4 * PerSecond; ++i) {
        Run(1);
        fastest = std::min(fastest, motor->velocity().y);
        if (!log->landings.empty() && log->hits.size() >= 4) {
            break;
        }
    }
    ASSERT_EQ(log->landings.size(), 1u);
    EXPECT_GE(log->hits.size(), 4u);  // one report per collider: count landings, not hits
    EXPECT_GE(fastest, -motor->movement.maxFallSpeed);
    // sqrt(2 g 20) = 19.8, just under the terminal 20.
    EXPECT_NEAR(log->landings[0].fallSpeed, -19.5f, 0.4f);
    EXPECT_NEAR(log->landings[0].fallHeight, 20.0f, 0.05f);
    Run(PerSecond);
    EXPECT_EQ(log->landings.size(), 1u);
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);

    // From higher, the terminal speed holds.
    PutFeetAt({15.5f, Ground + 60.0f, 15.5f});
    motor->SetVelocity(glm::vec3(0.0f));
    Run(5 * PerSecond);
    ASSERT_EQ(log->landings.size(), 2u);
    EXPECT_NEAR(log->landings[1].fallSpeed, -20.0f, 1e-3f);
}

TEST_F(CharacterMotorTest, SwimsUpInWaterWhileJumpIsHeld) {
    PutFeetAt({27.0f, Ground, 27.0f});  // the pool's floor, four blocks of water above
    Run(5);
    EXPECT_TRUE(motor->IsInWater());
    EXPECT_EQ(log->enteredWater, 1);
    // Let go, nothing rises or sinks.
    Run(PerSecond);
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);
    // Held, it rises at sqrt(2 g) scaled by the swimming speed: 3.3 a second,
    // until its middle reaches the top layer, where air above ends swimming.
    Hold(KeyCode::Space, 2 * PerSecond);
    Run(PerSecond / 2);
    EXPECT_NEAR(Feet().y - Ground, 0.49f * 4.4294f * 0.75f, 0.15f);
    const float highest = HighestOver(PerSecond * 3 / 2);
    EXPECT_GT(highest, 6.5f - MotorTests::MotorWorld::FeetToCentre);
    EXPECT_GE(log->jumps, 2);  // jumping works without ground in water
    EXPECT_GE(log->exitedWater, 1);
}

TEST_F(CharacterMotorTest, ClimbsAFiveBlockLadderAndStepsOffAtTheTop) {
    // Standing in front of the ladder, facing it and the wall behind it.
    PutFeetAt({5.0f, Ground, 9.5f});
    int climbedAt = 0;
    input->canClimbHigher = [this] {
        const glm::vec3 feet = Feet();
        return blockAt(static_cast<int>(std::lround(feet.x)),
                       static_cast<int>(std::lround(feet.y + 0.01f)),
                       static_cast<int>(std::lround(feet.z))) == BlockType::WoodenLadder;
    };
    Run(2);
    Hold(KeyCode::W, 8 * PerSecond);
    bool climbed = false;
    for (int frame = 0; frame < 9 * PerSecond; ++frame) {
        Run(1);
        climbed |= motor->IsOnLadder();
        if (climbedAt == 0 && Feet().y >= Ground + 4.5f) {
            climbedAt = frame;
        }
    }
    ASSERT_TRUE(climbed);
    // 0.75 blocks a second: 4.5 blocks in 6 s (plus the walk to the ladder).
    EXPECT_NEAR(static_cast<float>(climbedAt) / PerSecond, 6.0f + 0.5f, 0.6f);
    // On top of the wall, off the ladder.
    EXPECT_NEAR(Feet().y, 7.5f, 1e-3f);
    EXPECT_GT(Feet().z, 11.8f);
    EXPECT_LT(Feet().z, 16.0f);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_FALSE(motor->IsOnLadder());
}

TEST_F(CharacterMotorTest, LooksDownToClimbDownAndLandingEndsTheClimb) {
    PutFeetAt({5.0f, 5.0f, 11.0f});
    motor->SetVelocity(glm::vec3(0.0f));
    motor->SetIsClimbing(true);
    Run(PerSecond);
    EXPECT_TRUE(motor->IsOnLadder());
    EXPECT_NEAR(Feet().y, 5.0f, 1e-3f);  // no gravity on a ladder
    // Looking down by 45 degrees, forward descends.
    camera->transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
    cameraLook->SyncFromTransform();
    Hold(KeyCode::W, 5 * PerSecond);
    Run(5 * PerSecond);
    // Landing ended the climb (the block sensing may start it again as the
    // player stands in the ladder's bottom cell).
    ASSERT_EQ(log->landings.size(), 1u);
    EXPECT_FALSE(log->onLadderAtLanding);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);
    EXPECT_LT(log->landings[0].fallSpeed, 0.0f);
    EXPECT_GT(log->landings[0].fallSpeed, -1.0f);  // climbed down, not fallen
}

TEST_F(CharacterMotorTest, GuardsAgainstNoTimeAndDegenerateVectors) {
    Run(2);
    const glm::vec3 before = player->transform().position();
    motor->inputMoveDirection = {0.0f, 0.0f, 1.0f};
    // No time: nothing moves and nothing is divided by it.
    motor->UpdateMotor(0.0f, 1.0f);
    motor->UpdateMotor(std::numeric_limits<float>::quiet_NaN(), 1.0f);
    EXPECT_EQ(player->transform().position(), before);
    const auto finite = [](const glm::vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    EXPECT_TRUE(finite(motor->velocity()));

    // A fresh motor is grounded with no ground normal: it neither slides off
    // at sliding speed nor turns NaN.
    motor->grounded = true;
    motor->groundNormal = glm::vec3(0.0f);
    motor->movement.velocity = glm::vec3(0.0f);
    motor->UpdateMotor(0.02f, 2.0f);
    EXPECT_TRUE(finite(motor->velocity()));
    EXPECT_LE(glm::length(motor->velocity()), 30.0f * 0.02f + 1e-4f);
    EXPECT_TRUE(finite(player->transform().position()));

    // Helpers given zero, vertical and straight-up vectors stay finite.
    EXPECT_EQ(motor->MaxSpeedInDirection(glm::vec3(0.0f)), 0.0f);
    EXPECT_EQ(motor->MaxSpeedInDirection({0.0f, 1.0f, 0.0f}), 0.0f);
    EXPECT_NEAR(motor->MaxSpeedInDirection(glm::normalize(glm::vec3(1, 0, 1))), 2.3534f, 1e-3f);
    motor->movement.maxSidewaysSpeed = 0.0f;
    EXPECT_NEAR(motor->MaxSpeedInDirection({0.0f, 0.0f, 1.0f}), 3.0f, 1e-5f);
    EXPECT_EQ(motor->MaxSpeedInDirection({1.0f, 0.0f, 0.0f}), 0.0f);
    motor->movement.maxSidewaysSpeed = 2.0f;
    const glm::vec3 level(1.0f, 0.0f, 2.0f);
    EXPECT_EQ(motor->AdjustGroundVelocityToNormal(level, glm::vec3(0.0f)), level);
    EXPECT_EQ(motor->AdjustGroundVelocityToNormal(glm::vec3(0.0f), {0, 1, 0}), glm::vec3(0.0f));
    EXPECT_EQ(motor->AdjustGroundVelocityToNormal({0.0f, 1.0f, 0.0f}, {0, 1, 0}),
              glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 alongSlope = motor->AdjustGroundVelocityToNormal(
        {2.0f, 0.0f, 0.0f}, glm::normalize(glm::vec3(-1, 1, 0)));
    EXPECT_NEAR(alongSlope.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(alongSlope.y, std::sqrt(2.0f), 1e-5f);
    // The slope angle comes from an asin of the velocity's direction, which
    // may land a hair outside -1 ... 1; straight up or down, or no velocity.
    for (const glm::vec3 velocity :
         {glm::vec3(0.0f), glm::vec3(0.0f, 7.0f, 0.0f), glm::vec3(0.0f, -1e-30f, 0.0f),
          glm::vec3(1e-20f, 1.0f, 0.0f)}) {
        motor->movement.velocity = velocity;
        EXPECT_TRUE(finite(motor->GetDesiredHorizontalVelocity()));
    }
    // In water with no swimming gravity a jump still has a speed, and the
    // held-jump time divides by nothing that is zero.
    motor->swimming.enabled = true;
    EXPECT_NEAR(motor->CalculateJumpVerticalSpeed(1.0f), 4.4294f, 1e-3f);
    motor->jumping.baseHeight = 0.0f;
    motor->inputJump = true;
    motor->UpdateMotor(0.02f, 3.0f);
    motor->UpdateMotor(0.02f, 3.02f);
    EXPECT_TRUE(finite(motor->velocity()));
    EXPECT_TRUE(finite(player->transform().position()));
}

TEST_F(CharacterMotorTest, SlidesDownSlopesTooSteepToStandOn) {
    // A 60 degree ramp of two triangles, rising along +x from x = 14.
    PhysicsTests::MeshWorld ramp;
    PhysicsTests::MeshWorld::Piece& piece = ramp.Add();
    PhysicsTests::AppendRamp(piece.mesh, 14.0f, Ground, 2.0f, 60.0f);
    scene.AddSource(ramp);
    PutFeetAt({14.9f, Ground + 2.5f, 0.0f});
    motor->SetVelocity(glm::vec3(0.0f));
    bool slid = false;
    for (int i = 0; i < PerSecond; ++i) {
        Run(1);
        slid |= motor->IsSliding();
    }
    EXPECT_TRUE(slid);
    EXPECT_LT(Feet().x, 14.0f);  // down the slope, off its foot
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);
    scene.RemoveSource(ramp);
}

TEST_F(CharacterMotorTest, RidesAMovingPlatform) {
    // A slab moving along +x at 1.5 blocks a second.
    Engine::GameObject& slab = Engine::GameObject::Create("Platform");
    slab.transform().SetPosition({20.0f, Ground + 0.25f, 4.0f});
    Engine::BoxCollider& box = slab.AddComponent<Engine::BoxCollider>();
    box.size = {3.0f, 0.5f, 3.0f};
    PutFeetAt({20.0f, Ground + 0.5f, 4.0f});
    motor->SetVelocity(glm::vec3(0.0f));
    Run(10);
    ASSERT_TRUE(motor->IsGrounded());
    const float startX = Feet().x;
    for (int i = 0; i < PerSecond; ++i) {
        slab.transform().Translate({1.5f / PerSecond, 0.0f, 0.0f});
        Run(1);
    }
    EXPECT_NEAR(Feet().x - startX, 1.5f, 0.1f);
    EXPECT_NEAR(Feet().y, Ground + 0.5f, 1e-3f);
}

TEST(FPSInputControllerTest, ShapesStickInputAndReadsTheClimbingDirectionFromThePitch) {
    EXPECT_EQ(Moving::FPSInputController::ShapeDirection(glm::vec3(0.0f)), glm::vec3(0.0f));
    const glm::vec3 half = Moving::FPSInputController::ShapeDirection({0.0f, 0.0f, 0.5f});
    EXPECT_NEAR(half.z, 0.25f, 1e-6f);
    const glm::vec3 both = Moving::FPSInputController::ShapeDirection({1.0f, 0.0f, 1.0f});
    EXPECT_NEAR(glm::length(both), 1.0f, 1e-6f);
    struct Case {
        float pitch;
        float sense;
    };
    // Euler pitch 0 ... 360: above 180 looks up.
    for (const Case c :
         {Case{0.0f, 1.0f}, Case{29.0f, 1.0f}, Case{30.0f, -1.0f}, Case{89.0f, -1.0f},
          Case{181.0f, 1.0f}, Case{300.0f, 1.0f}, Case{180.0f, -1.0f}}) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(Moving::FPSInputController::ClimbSense(c.pitch), c.sense);
    }
}

TEST_F(CharacterMotorTest, TheMouseTurnsTheBodyAndTiltsTheCameraWithinItsLimits) {
    Run(2);
    const int64_t next = Engine::Time::frameCount() + 1;
    window.MoveMouse(next, {60.0f, 0.0f});       // 6 on "Mouse X": 90 degrees
    window.MoveMouse(next + 1, {0.0f, 20.0f});   // 2 on "Mouse Y": 30 degrees up
    window.MoveMouse(next + 2, {0.0f, 100.0f});  // far up: held at 60
    Run(2);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(cameraLook->rotationY, 30.0f, 1e-3f);
    EXPECT_NEAR(camera->transform().localEulerAngles().x, 330.0f, 1e-3f);
    Run(1);
    EXPECT_NEAR(cameraLook->rotationY, 60.0f, 1e-3f);
    // Turned, forward walks along +x.
    Hold(KeyCode::W, PerSecond);
    const float startX = Feet().x;
    Run(PerSecond);
    EXPECT_GT(Feet().x - startX, 2.0f);
    // A camera turned by other means keeps its pitch on the next movement.
    camera->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    cameraLook->SyncFromTransform();
    EXPECT_NEAR(cameraLook->rotationY, -20.0f, 1e-3f);
}

TEST_F(CharacterMotorTest, FliesWhenAllowedAndWalksAgainAfter) {
    Run(2);
    EXPECT_FALSE(flying->IsFlying());  // switched off when it starts
    EXPECT_TRUE(motor->enabled());
    EXPECT_FALSE(flying->Toggle(false));  // not allowed: nothing changes
    EXPECT_FALSE(flying->IsFlying());
    ASSERT_TRUE(flying->Toggle(true));
    EXPECT_TRUE(flying->IsFlying());
    EXPECT_FALSE(motor->enabled());
    EXPECT_FALSE(input->enabled());
    // Up at 10 a second, and forward at the vertical speed too.
    const glm::vec3 start = Feet();
    Hold(KeyCode::Space, PerSecond);
    Run(PerSecond + 1);
    EXPECT_NEAR(Feet().y - start.y, 10.0f, 0.25f);
    Hold(KeyCode::D, PerSecond);
    Run(PerSecond + PerSecond / 2);
    EXPECT_NEAR(Feet().x - start.x, 16.0f * (1.0f - 1.0f / 6.0f) + 16.0f / 6.0f, 0.5f);
    ASSERT_TRUE(flying->Toggle(true));
    EXPECT_TRUE(motor->enabled());
    EXPECT_TRUE(input->enabled());
    Run(2 * PerSecond);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_NEAR(Feet().y, Ground, 1e-3f);
}

}  // namespace
