/*
 * Moves a capsule controller through small worlds of block meshes and boxes and checks where it
 * ends, which sides it reports touching and which contacts it announces. A test adds its cells,
 * calls BuildBlocks to turn them into a mesh, then drives the capsule with Move or Walk and reads
 * its position, flags and the ContactLog on the same object. Trigger events come from frames run
 * by the fixture and not from a direct Move. Tests that teleport the capsule often follow with a
 * short push down, so that it starts out grounded.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsScene.h"
#include "support/EngineFixture.h"

namespace {

using Engine::CollisionFlags;
using Engine::HasFlag;

// Writes what the controller reports.
class ContactLog : public Engine::CloneableComponent<ContactLog>,
                   public Engine::ControllerHitReceiver,
                   public Engine::TriggerReceiver {
public:
    void OnControllerColliderHit(const Engine::ControllerColliderHit& hit) override {
        hits.push_back(hit);
    }
    void OnTriggerEnter(const Engine::TriggerContact& trigger) override { Note("enter", trigger); }
    void OnTriggerStay(const Engine::TriggerContact& trigger) override { Note("stay", trigger); }
    void OnTriggerExit(const Engine::TriggerContact& trigger) override { Note("exit", trigger); }

    void Note(const std::string& what, const Engine::TriggerContact& trigger) {
        std::string name = "gone";
        if (trigger.collider == water) {
            name = "water";
        } else if (trigger.collider == ladder) {
            name = "ladder";
        }
        triggerEvents.push_back(what + " " + name);
    }

    std::vector<Engine::ControllerColliderHit> hits;
    std::vector<std::string> triggerEvents;
    // These are compared as addresses and not followed, so ladder may still hold the address of a
    // destroyed collider. A test sets both before any trigger event, since a null collider would
    // match a pointer left null.
    const Engine::Collider* water = nullptr;
    const Engine::Collider* ladder = nullptr;
};

// A floor of blocks at y = 0 (top at 0.5) over x and z -6 ... 6 and a
// capsule of radius 0.3 and height 1.8 standing on it: its centre rests at
// 0.5 + 0.9 = 1.4.
class CharacterControllerTest : public TestSupport::EngineFixture {
protected:
    static constexpr float Standing = 1.4f;

    // The floor's cells are filled here but not yet meshed, so that a test can still add walls.
    // The log sits on the controller's own object, where it receives the reports.
    void SetUp() override {
        floorCells.Fill(-6, 0, -6, 6, 0, 6);
        scene.AddSource(world);
        Engine::GameObject& player = Engine::GameObject::Create("Player");
        player.transform().SetPosition({0, Standing, 0});
        controller = &player.AddComponent<Engine::CharacterController>();
        controller->radius = 0.3f;
        controller->height = 1.8f;
        controller->stepOffset = 0.3f;
        controller->skinWidth = 0.05f;
        log = &player.AddComponent<ContactLog>();
    }

    // Builds the block mesh once the test has added its cells.
    PhysicsTests::MeshWorld::Piece& BuildBlocks() {
        // Each call adds another piece with all the cells so far; a second call without clearing
        // world.pieces would lay one floor over another.
        PhysicsTests::MeshWorld::Piece& piece = world.Add();
        floorCells.AppendFaces(piece.mesh);
        return piece;
    }

    Engine::BoxCollider& AddBox(const glm::vec3& centre, const glm::vec3& size,
                                bool isTrigger = false) {
        Engine::GameObject& object = Engine::GameObject::Create("Box");
        object.transform().SetPosition(centre);
        Engine::BoxCollider& box = object.AddComponent<Engine::BoxCollider>();
        box.size = size;
        box.isTrigger = isTrigger;
        box.layer = isTrigger ? Engine::PhysicsLayers::Triggers : Engine::PhysicsLayers::World;
        return box;
    }

    // Walks as a motor does on the ground: a step along, pushed down.
    void Walk(const glm::vec3& step, int times) {
        // The push down is as long as the step offset, enough to bring the capsule back to the
        // ground after a climb of that height. It also makes every Move touch the floor, so Below
        // and isGrounded hold after a walk.
        for (int i = 0; i < times; ++i) {
            controller->Move(step + glm::vec3(0.0f, -controller->stepOffset, 0.0f));
        }
    }

    glm::vec3 Position() const { return controller->transform().position(); }

    Engine::PhysicsScene scene;
    PhysicsTests::MeshWorld world;
    PhysicsTests::BlockCells floorCells;
    Engine::CharacterController* controller = nullptr;
    ContactLog* log = nullptr;
};

TEST_F(CharacterControllerTest, FallsOntoTheFloorAndStandsOnIt) {
    const PhysicsTests::MeshWorld::Piece& floor = BuildBlocks();
    controller->transform().SetPosition({0.2f, 4.0f, -0.3f});
    const CollisionFlags flags = controller->Move({0, -5, 0});
    EXPECT_EQ(flags, CollisionFlags::Below);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Position().y, Standing, 1e-4f);
    EXPECT_NEAR(Position().x, 0.2f, 1e-5f);
    ASSERT_EQ(log->hits.size(), 1u);  // many floor faces, one collider, one normal
    EXPECT_EQ(log->hits[0].collider, &floor.collider);
    EXPECT_EQ(log->hits[0].normal, glm::vec3(0, 1, 0));
    EXPECT_NEAR(log->hits[0].point.y, 0.5f, 1e-5f);
    EXPECT_EQ(log->hits[0].moveDirection, glm::vec3(0, -1, 0));
    // This is the length asked for, though the capsule fell only 4 - 1.4 = 2.6 before the floor
    // stopped it.
    EXPECT_FLOAT_EQ(log->hits[0].moveLength, 5.0f);
    // The floor's collider belongs to a mesh piece and not to a game object, so there is no
    // transform to give.
    EXPECT_EQ(log->hits[0].transform(), nullptr);

    // Pushed down while standing, it stays where it is and stays grounded;
    // lifted clear of the skin, it is not.
    controller->Move({0, -0.3f, 0});
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Position().y, Standing, 1e-4f);
    // A lift of 0.2 is more than the skin of 0.05, and the flags tell of this Move alone, so
    // nothing of the earlier contact is left.
    controller->Move({0, 0.2f, 0});
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_EQ(controller->collisionFlags(), CollisionFlags::None);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItRunsInto) {
    floorCells.Fill(3, 1, -6, 3, 3, 6);  // wall face at x = 2.5
    BuildBlocks();
    controller->Move({0, -0.1f, 0});
    controller->transform().SetPosition({1.5f, Standing, -2});
    log->hits.clear();
    // 45 degrees into the wall: the part along it is kept in full.
    Walk({0.1f, 0, 0.1f}, 30);
    // Thirty steps of 0.1 would bring x to 4.5; the wall holds it at 2.2 while z gains the full 3.
    EXPECT_NEAR(Position().x, 2.5f - 0.3f, 1e-3f);
    EXPECT_NEAR(Position().z, -2.0f + 3.0f, 1e-3f);
    EXPECT_NEAR(Position().y, Standing, 1e-4f);
    EXPECT_TRUE(HasFlag(controller->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(controller->collisionFlags(), CollisionFlags::Below));
    const bool metWall = std::any_of(log->hits.begin(), log->hits.end(), [](const auto& hit) {
        return hit.normal == glm::vec3(-1, 0, 0);
    });
    EXPECT_TRUE(metWall);
}

TEST_F(CharacterControllerTest, StepsUpLowStepsAndStopsAtHigherOnes) {
    BuildBlocks();
    // Steps below the radius meet the rounded bottom; higher ones meet the
    // side of the capsule and need the climb over them.
    struct Case {
        float stepOffset;
        float rise;
        bool climbs;
    };
    // Each box spans x 2 to 4. When the capsule climbs, its walk ends over the box's middle with
    // its centre raised by the rise; when blocked, it stops a radius short, at 1.7. The rises 0.29
    // and 0.32, then 0.58 and 0.62, close in on the step offset from both sides.
    for (const Case c : {Case{0.3f, 0.1f, true}, Case{0.3f, 0.25f, true}, Case{0.3f, 0.29f, true},
                         Case{0.3f, 0.32f, false}, Case{0.3f, 0.45f, false},
                         Case{0.3f, 1.0f, false}, Case{0.6f, 0.5f, true}, Case{0.6f, 0.58f, true},
                         Case{0.6f, 0.62f, false}, Case{0.6f, 1.0f, false}}) {
        SCOPED_TRACE(testing::Message() << c.rise << " with a step offset of " << c.stepOffset);
        controller->stepOffset = c.stepOffset;
        Engine::BoxCollider& step = AddBox({3.0f, 0.5f + c.rise * 0.5f, 0}, {2, c.rise, 4});
        controller->transform().SetPosition({0, Standing, 0});
        controller->Move({0, -0.1f, 0});
        Walk({0.05f, 0, 0}, 60);  // 3 blocks
        if (c.climbs) {
            EXPECT_NEAR(Position().x, 3.0f, 1e-3f);
            EXPECT_NEAR(Position().y, Standing + c.rise, 1e-3f);
        } else {
            EXPECT_NEAR(Position().x, 2.0f - 0.3f, 1e-3f);
            EXPECT_NEAR(Position().y, Standing, 1e-3f);
        }
        EXPECT_TRUE(controller->isGrounded());
        // Left enabled, this box would stand in the way of the next case, which has a step of
        // another height.
        step.SetEnabled(false);
    }
}

TEST_F(CharacterControllerTest, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // No slope limit is set here, so the cases lean on the controller's own, which has to let 40
    // degrees pass and stop 50.
    for (const Case c :
         {Case{20.0f, true}, Case{40.0f, true}, Case{50.0f, false}, Case{65.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        // Takes away the last case's ramp. The cells stay in floorCells, so BuildBlocks makes the
        // same floor again.
        world.pieces.clear();
        PhysicsTests::MeshWorld::Piece& blocks = BuildBlocks();
        PhysicsTests::AppendRamp(blocks.mesh, 1.0f, 0.5f, 4.0f, c.degrees);
        controller->transform().SetPosition({0, Standing, 0});
        controller->Move({0, -0.1f, 0});
        Walk({0.05f, 0, 0}, 40);  // 2 blocks
        if (c.climbs) {
            EXPECT_NEAR(Position().x, 2.0f, 1e-3f);
            // One block up the ramp the surface has risen by the tangent of its angle, about 0.36
            // at 20 degrees. Half of that is a lower bound that a capsule stuck at the foot would
            // fail.
            EXPECT_GT(Position().y, Standing + 0.5f * std::tan(c.degrees * 0.0174533f));
            EXPECT_TRUE(controller->isGrounded());
        } else {
            EXPECT_LT(Position().x, 1.0f);
            EXPECT_NEAR(Position().y, Standing, 1e-3f);
        }
    }
}

TEST_F(CharacterControllerTest, StopsUnderACeilingAndSaysSo) {
    BuildBlocks();
    AddBox({0, 3.5f, 0}, {4, 1, 4});  // underside at 3
    // The top of the capsule starts at 1.4 + 0.9 = 2.3, so only 0.7 of the 2 asked for fits under
    // the box.
    const CollisionFlags flags = controller->Move({0, 2, 0});
    EXPECT_EQ(flags, CollisionFlags::Above);
    EXPECT_NEAR(Position().y, 3.0f - 0.9f, 1e-4f);
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0].normal, glm::vec3(0, -1, 0));
    EXPECT_NE(log->hits[0].transform(), nullptr);  // a box on an object
}

TEST_F(CharacterControllerTest, LeavesOffsetsThatAreNotFiniteAlone) {
    BuildBlocks();
    controller->Move({0, -0.1f, 0});
    const glm::vec3 before = Position();
    controller->Move({std::nanf(""), 0, 0});
    controller->Move({0, INFINITY, 0});
    // An exact comparison also catches a NaN, which equals nothing. The grounded check shows that
    // the ignored moves leave the flags of the last real Move in place.
    EXPECT_EQ(Position(), before);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, TheSameMovesGiveTheSamePlaces) {
    floorCells.Fill(3, 1, -6, 3, 1, 6);
    BuildBlocks();
    AddBox({-2, 1.0f, 2}, {1, 0.2f, 1});
    // Only the position is reset between runs, so anything the controller carried over from the
    // first would show as a difference. The paths are compared exactly, without a tolerance.
    const auto run = [this] {
        controller->transform().SetPosition({-3.3f, 3.1f, 1.7f});
        std::vector<glm::vec3> path;
        for (int i = 0; i < 200; ++i) {
            const float angle = static_cast<float>(i) * 0.07f;
            controller->Move({0.08f * std::cos(angle), -0.2f, 0.08f * std::sin(angle) + 0.02f});
            path.push_back(Position());
        }
        return path;
    };
    const std::vector<glm::vec3> first = run();
    const std::vector<glm::vec3> second = run();
    EXPECT_EQ(first, second);
}

TEST_F(CharacterControllerTest, ReportsTriggersItEntersStaysInAndLeaves) {
    BuildBlocks();
    // Water as a chunk has it: a trigger mesh of cube faces, cells x 2 ... 3.
    PhysicsTests::MeshWorld::Piece& water = world.Add(Engine::PhysicsLayers::Triggers, true);
    PhysicsTests::BlockCells waterCells;
    waterCells.Fill(2, 1, -1, 3, 1, 1);
    waterCells.AppendFaces(water.mesh);
    Engine::BoxCollider& ladder = AddBox({6, 2, 0}, {1, 3, 1}, true);
    log->water = &water.collider;
    log->ladder = &ladder;

    RunFrames(2);  // a physics step at the start: nothing yet
    EXPECT_THAT(log->triggerEvents, ::testing::IsEmpty());
    // Places the capsule directly and lets one frame find the overlaps, so each call yields at
    // most one event for a trigger.
    const auto stepTo = [this](float x) {
        controller->transform().SetPosition({x, Standing, 0});
        RunFrames(1);
    };
    stepTo(1.3f);  // the capsule reaches the water's side face at 1.5
    // Here the capsule is clear of the side faces at 1.5 and 3.5, but it spans y 0.5 to 2.3 and so
    // crosses the water's top face at 1.5.
    stepTo(2.0f);
    stepTo(4.5f);  // out again: 3.5 + 0.3 < 4.5
    EXPECT_THAT(log->triggerEvents,
                ::testing::ElementsAre("enter water", "stay water", "exit water"));
    log->triggerEvents.clear();
    stepTo(6.0f);  // inside the ladder's box: a box counts its inside
    stepTo(6.1f);
    EXPECT_THAT(log->triggerEvents, ::testing::ElementsAre("enter ladder", "stay ladder"));
    EXPECT_EQ(controller->OverlappingTriggers().size(), 1u);
    log->triggerEvents.clear();
    // The ladder goes while the capsule is in it: its exit still comes, with
    // no collider to point at.
    Engine::Destroy(ladder.gameObject());
    RunFrames(1);
    // Destroy does not end the overlap at once: one more stay is expected before the exit.
    stepTo(6.1f);
    EXPECT_THAT(log->triggerEvents, ::testing::ElementsAre("stay ladder", "exit gone"));
    // Solid colliders never count as triggers.
    log->triggerEvents.clear();
    stepTo(0.0f);
    EXPECT_THAT(log->triggerEvents, ::testing::IsEmpty());
}

TEST_F(CharacterControllerTest, IgnoresLayersThatDoNotCollideWithIt) {
    BuildBlocks();
    Engine::BoxCollider& animal = AddBox({1.5f, 1.5f, 0}, {1, 2, 1});
    animal.layer = Engine::PhysicsLayers::MOBs;
    scene.IgnoreLayerCollision(Engine::PhysicsLayers::MOBs, Engine::PhysicsLayers::Player);
    controller->Move({0, -0.1f, 0});
    Walk({0.1f, 0, 0}, 20);
    EXPECT_NEAR(Position().x, 2.0f, 1e-3f);
    scene.IgnoreLayerCollision(Engine::PhysicsLayers::MOBs, Engine::PhysicsLayers::Player, false);
    // The first walk ended at x = 2 with the capsule overlapping the box, which is solid from here
    // on, so it has to start again from outside.
    controller->transform().SetPosition({0, Standing, 0});
    Walk({0.1f, 0, 0}, 20);
    EXPECT_NEAR(Position().x, 1.0f - 0.3f, 1e-3f);
}

}  // namespace
