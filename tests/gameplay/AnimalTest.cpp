/*
 * Checks how animals, herds and arrows behave, mostly by stepping them a counted number of fixed
 * time steps. The animal tests put a bare Animal on flat stone; it sees chunks, player and item
 * drops through one shared AnimalSurroundings, which a test changes to steer it. The herd tests
 * run a HerdManager in an engine scene: Generate queues a request, SpawnRequestedHerds turns the
 * queue into herds, and the chunk holds handles to them, so that unloading it ends them.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "gameplay/Animal.h"
#include "gameplay/ArrowManager.h"
#include "gameplay/Herd.h"
#include "gameplay/HerdManager.h"
#include "support/EngineFixture.h"
#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

constexpr float Frame = 0.02f;
// Blocks are centred on whole coordinates, so row 2 reaches from 1.5 to 2.5.
constexpr float Feet = 2.5f;  // on top of the stone of row 2

// Flat stone up to row 2 over chunks 0...3 in x and z (16 x 16 blocks).
class AnimalWorld : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        terrain.groundRow = 2;
        for (int32_t cz = 0; cz < 4; cz++) {
            for (int32_t cx = 0; cx < 4; cx++) {
                Generated(cx, 0, cz);
                Generated(cx, 1, cz);
            }
        }
        surroundings->chunks = manager.get();
        // Reads playerAt at every call, so a test moves the player by assigning it, even after
        // animals have been made.
        surroundings->playerPosition = [this] { return playerAt; };
    }

    Animal MakeAnimal(glm::vec3 at) {
        Animal animal;
        animal.surroundings = surroundings;
        animal.position = at;
        animal.jump = glm::vec3(0.0f, animal.jumpStrength, 0.0f);
        return animal;
    }

    void Walk(Animal& animal, glm::vec3 direction, int frames) {
        // The walking time is far beyond the longest run here, 300 frames or 6 seconds, so the
        // animal does not fall idle halfway.
        animal.StartWalking(direction, 1000.0f);
        for (int i = 0; i < frames; i++) {
            animal.Step(Frame);
        }
    }

    // Stands on the ground across z 0 to 15, so nothing walking along x gets round it; height 2
    // fills rows 3 and 4, with the top at 4.5. Division and remainder give chunk and cell: with 4
    // blocks per chunk, x 6 is cell 2 of chunk 1. This needs coordinates from 0 up, inside the
    // generated chunks.
    void Wall(int32_t x, int32_t height) {
        for (int32_t z = 0; z < 16; z++) {
            for (int32_t y = 3; y < 3 + height; y++) {
                const std::shared_ptr<Chunk> chunk =
                    manager->GetChunk(Index(0, 0, 0), Index(x / W, y / H, z / W));
                chunk->SetBlockRaw(x % W, y % H, z % W, BlockType::Stone, true);
            }
        }
    }

    std::shared_ptr<AnimalSurroundings> surroundings = std::make_shared<AnimalSurroundings>();
    glm::vec3 playerAt{100.0f, Feet, 100.0f};
};

TEST_F(AnimalWorld, WandersBetweenIdleAndWalking) {
    Animal animal = MakeAnimal({8.0f, Feet, 8.0f});
    // Equal bounds take chance out of the durations. 30 frames (0.6 s) end the idling 0.1 s into
    // the walk, 40 more bring the walk to 0.9 s of its 1.0 s, and the last 20 end it and use up
    // 0.3 s of the next 0.5 s of idling.
    animal.minIdleTime = animal.maxIdleTime = 0.5f;
    animal.minWalkTime = animal.maxWalkTime = 1.0f;
    animal.Initialise();
    animal.position = {8.0f, Feet, 8.0f};
    EXPECT_EQ(animal.state, Animal::State::Idle);
    for (int i = 0; i < 30; i++) {
        animal.Step(Frame);
    }
    EXPECT_EQ(animal.state, Animal::State::Moving);
    const glm::vec3 start = animal.position;
    for (int i = 0; i < 40; i++) {
        animal.Step(Frame);
    }
    EXPECT_GT(glm::length(animal.position - start), 0.5f);
    EXPECT_FLOAT_EQ(animal.position.y, Feet);  // it keeps to the ground
    for (int i = 0; i < 20; i++) {
        animal.Step(Frame);
    }
    EXPECT_EQ(animal.state, Animal::State::Idle);
    // A key, not a pointer: the world position of the chunk's first cell.
    const Index block(animal.position);
    // Integer division drops the cell within the chunk: with 4 blocks per chunk, x 9 gives 9 / 4 *
    // 4 = 8.
    EXPECT_EQ(animal.currentChunk, Index(block.x / W * W, 0, block.z / W * W));
}

TEST_F(AnimalWorld, HopsAOneBlockWallAndClimbsWhileTouchingAHigherOne) {
    Wall(6, 1);
    Animal animal = MakeAnimal({4.0f, Feet, 8.0f});
    Walk(animal, {1.0f, 0.0f, 0.0f}, 200);
    EXPECT_GT(animal.position.x, 6.6f);
    EXPECT_GE(animal.position.y, Feet);

    Wall(10, 2);
    Animal climber = MakeAnimal({8.0f, Feet, 3.0f});
    // Meant to catch the climb halfway: the wall's near face is at x 9.5 and its top at y 4.5, so
    // after 1.4 s x is still below 9.6 while y is already above 3.5.
    Walk(climber, {1.0f, 0.0f, 0.0f}, 70);
    EXPECT_LT(climber.position.x, 9.6f);  // still at the wall
    EXPECT_TRUE(climber.inFrontOfWall);
    EXPECT_GT(climber.position.y, Feet + 1.0f);  // rising past the first block
    Walk(climber, {1.0f, 0.0f, 0.0f}, 60);
    EXPECT_GT(climber.position.x, 10.6f);  // and over the second

    Wall(14, 4);  // a trunk is not climbed
    Walk(climber, {1.0f, 0.0f, 0.0f}, 300);
    EXPECT_LT(climber.position.x, 13.6f);
    // Feet + 2 is the top of the two-block wall, where the climber may still be when this walk
    // begins, so HighestClimb is counted from there and not from the ground.
    EXPECT_LT(climber.position.y, Feet + 2.0f + Animal::HighestClimb + 0.1f);
}

TEST_F(AnimalWorld, AHitAnimalFleesOrChasesByItsTemper) {
    struct Case {
        bool aggressive;
        Animal::State state;
        bool closer;
    };
    const Case cases[] = {{false, Animal::State::UnderAttack, false},
                          {true, Animal::State::Aggressive, true}};
    for (const Case& c : cases) {
        // Player and animal differ only in z, by 4 blocks, so fleeing and chasing run along one
        // line and the change in distance equals the way run.
        playerAt = {8.0f, Feet, 12.0f};
        Animal animal = MakeAnimal({8.0f, Feet, 8.0f});
        animal.aggressive = c.aggressive;
        animal.aggroRange = 0.0f;  // only the hit makes it angry
        animal.Hit(1.0f);
        EXPECT_EQ(animal.state, c.state);
        EXPECT_TRUE(animal.uiShown);
        const float before = glm::length(playerAt - animal.position);
        for (int i = 0; i < 25; i++) {
            animal.Step(Frame);
        }
        const float after = glm::length(playerAt - animal.position);
        EXPECT_EQ(after < before, c.closer) << c.aggressive;
        // 25 frames are 0.5 s, so a runningSpeed of 4 would give 2 blocks. The narrow tolerance
        // also demands that the run starts at once and keeps straight.
        EXPECT_NEAR(std::abs(after - before), animal.runningSpeed * 25 * Frame, 0.05f);
    }
}

TEST_F(AnimalWorld, AnAggressiveAnimalChasesAPlayerWhoComesNear) {
    Animal animal = MakeAnimal({8.0f, Feet, 8.0f});
    animal.aggressive = true;
    // Compared with the squared distance: 6 blocks give 36, out of range, and 4 blocks give 16,
    // within it. Against the plain distance, 25 would already take in the first position.
    animal.aggroRange = 25.0f;  // five blocks
    playerAt = {8.0f, Feet, 14.0f};
    animal.Step(Frame);
    EXPECT_NE(animal.state, Animal::State::Aggressive);
    playerAt = {8.0f, Feet, 12.0f};
    animal.Step(Frame);
    EXPECT_EQ(animal.state, Animal::State::Aggressive);
}

TEST_F(AnimalWorld, KilledAnimalDropsAndLeavesItsHerd) {
    struct Drop {
        Enums::ItemType type;
        int32_t count;
    };
    std::vector<Drop> drops;
    surroundings->dropItem = [&drops](Enums::ItemType type, int32_t count, const glm::vec3&) {
        drops.push_back({type, count});
    };
    Herd herd;
    Animal animal = MakeAnimal({8.0f, Feet, 8.0f});
    herd.AddNewMember(animal);
    animal.health = 3.0f;
    animal.Hit(2.0f);
    EXPECT_FALSE(animal.IsDead());
    animal.Hit(2.0f);
    EXPECT_TRUE(animal.IsDead());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].type, Enums::ItemType::Steak);
    EXPECT_EQ(herd.MemberCount(), 0);
    animal.Hit(5.0f);  // a dead animal drops nothing more
    EXPECT_EQ(drops.size(), 1u);
}

TEST_F(AnimalWorld, LevelComesFromTheLargerOfXAndZ) {
    struct Case {
        glm::vec3 at;
        int32_t level;
    };
    // The larger signed coordinate is divided by 100 and cut toward zero: (-250, -120) takes -120
    // and gives -1, where choosing by magnitude or rounding down would give -2.
    const Case cases[] = {
        {{250, 3, 120}, 2}, {{-50, 3, 30}, 0}, {{30, 3, 999}, 9}, {{-250, 3, -120}, -1}};
    for (const Case& c : cases) {
        Animal animal;
        animal.position = c.at;
        animal.CalculateLevel();
        EXPECT_EQ(animal.Level, c.level) << c.at.x << "," << c.at.z;
    }
}

TEST_F(AnimalWorld, AnUnloadedChunkIsNoLongerFoundUnderAnAnimal) {
    Animal animal = MakeAnimal({1.0f, Feet, 1.0f});
    animal.Step(Frame);
    EXPECT_EQ(animal.currentChunk, Index(0, 0, 0));
    std::shared_ptr<Chunk> chunk = manager->GetChunk(Index(0, 0, 0), Index(0, 0, 0));
    chunk->FlagToRemove();
    ASSERT_TRUE(chunk->CustomUpdate());
    // Drops the test's own reference to the chunk; the next test keeps its one on purpose.
    chunk.reset();
    animal.Step(Frame);
    EXPECT_EQ(animal.currentChunk, Index::Invalid);
}

// A worker may still hold a chunk the main thread has unloaded: the animal
// standing in it must not go on reading it.
TEST_F(AnimalWorld, AChunkUnloadedUnderAnAnimalIsNotReadWhileAWorkerStillHoldsIt) {
    Animal animal = MakeAnimal({1.0f, Feet, 1.0f});
    animal.Step(Frame);
    std::shared_ptr<Chunk> held = manager->GetChunk(Index(0, 0, 0), Index(0, 0, 0));
    held->FlagToRemove();
    ASSERT_TRUE(held->CustomUpdate());
    animal.Step(Frame);
    EXPECT_EQ(animal.currentChunk, Index::Invalid);
    // Loaded again: the new chunk is the one found.
    Generated(0, 0, 0);
    animal.Step(Frame);
    EXPECT_EQ(animal.currentChunk, Index(0, 0, 0));
}

// Google Test runs SetUp only for the test object itself, so the world held as a member is set up
// by hand. Members are built before the constructor's body, which is why world can be used there
// though it is declared further down.
class HerdTest : public TestSupport::EngineFixture {
protected:
    HerdTest() {
        world.SetUp();
        Engine::GameObject& object = Engine::GameObject::Create("Herds");
        herds = &object.AddComponent<HerdManager>();
        herds->animalTemplates = [](AnimalTypes type) {
            Engine::GameObject& animal = Engine::GameObject::Create("Animal");
            animal.AddComponent<Animal>().type = type;
            return &animal;
        };
    }
    // WorldTest is itself a test class with an abstract TestBody; the empty override is what lets
    // it be a plain member. The using lines make the named members reachable from the herd tests.
    struct World : WorldTest {
        void TestBody() override {}
        using WorldTest::Generated;
        using WorldTest::manager;
        using WorldTest::SetUp;
    } world;
    HerdManager* herds = nullptr;
};

TEST_F(HerdTest, RequestsBecomeHiddenHerdsShownWithTheirChunk) {
    std::shared_ptr<Chunk> chunk = world.Generated(1, 0, 2);
    herds->Generate(1, 3, 2, *chunk, AnimalTypes::Zapple, 3);
    herds->Generate(0, 3, 0, *chunk, AnimalTypes::Pebblox, 0);
    EXPECT_EQ(herds->PendingRequests(), 2u);
    EXPECT_EQ(herds->SpawnRequestedHerds(), 2u);
    EXPECT_EQ(herds->PendingRequests(), 0u);
    const auto chunkHerds = chunk->Herds();
    ASSERT_EQ(chunkHerds.size(), 2u);
    // The cast is valid because HerdManager puts HerdHandles into the chunk. Owner gives null once
    // the herd is gone, hence the check before use.
    auto* first = static_cast<HerdHandle*>(chunkHerds[0].get())->Owner();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Zapple Herd");
    // Generate takes a cell within the chunk: with 4 blocks per chunk, cell (1, 3, 2) of chunk (1,
    // 0, 2) lies at (5, 3, 10) in the world.
    EXPECT_EQ(first->Position(), glm::vec3(W + 1, 3, 2 * W + 2));
    ASSERT_EQ(first->MemberCount(), 3);
    EXPECT_FALSE(first->members[0]->gameObject().activeSelf());
    EXPECT_EQ(chunkHerds[1]->MemberCount(), 0);  // a herd of none
    EXPECT_FALSE(chunkHerds[1]->IsAlive());
    chunkHerds[0]->EnableAnimals();
    EXPECT_TRUE(first->members[2]->gameObject().activeSelf());
    EXPECT_EQ(chunkHerds[0]->AnimalType(), static_cast<int32_t>(AnimalTypes::Zapple));
}

// A chunk already shown takes no more rebuilds of its own accord: a herd
// that arrives after it is shown appears at once.
TEST_F(HerdTest, AHerdForAChunkAlreadyShownAppearsAtOnce) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        std::shared_ptr<Chunk> chunk = world.Generated(shown ? 2 : 3, 0, 0);
        if (shown) {
            // Sets the stages by hand, in order, without real lighting or meshing; the ASSERT
            // below confirms that this ends in a shown chunk.
            chunk->pipeline.BeginLight();
            chunk->pipeline.MarkLit();
            chunk->pipeline.MarkMeshCalculated();
            chunk->pipeline.MarkBuilt();
        }
        ASSERT_EQ(chunk->pipeline.IsShown(), shown);
        herds->Generate(1, 3, 1, *chunk, AnimalTypes::Zapple, 2);
        herds->SpawnRequestedHerds();
        Herd* herd = static_cast<HerdHandle*>(chunk->Herds().at(0).get())->Owner();
        ASSERT_NE(herd, nullptr);
        EXPECT_EQ(herd->membersDisabled, !shown);
        EXPECT_EQ(herd->members[1]->gameObject().activeSelf(), shown);
    }
}

TEST_F(HerdTest, SavedHerdsOfUnknownKindsOrSizesAreRefused) {
    std::shared_ptr<Chunk> chunk = world.Generated(0, 0, 0);
    struct Case {
        int32_t type;
        int32_t size;
        bool kept;
    };
    // Kinds 1 to 7 and sizes 0 to 64 are kept; the rows test both ends of these ranges and the
    // values just outside.
    const Case cases[] = {{1, 0, true},   {7, 64, true},  {0, 3, false}, {8, 3, false},
                          {-2, 3, false}, {3, -1, false}, {3, 65, false}};
    for (const Case& c : cases) {
        // A fresh capture for each case, so a warning from an earlier row cannot satisfy a later
        // one.
        Engine::LogCapture log;
        herds->Generate(0, 3, 0, *chunk, c.type, c.size);
        EXPECT_EQ(herds->PendingRequests(), c.kept ? 1u : 0u) << c.type << " " << c.size;
        EXPECT_EQ(log.Contains(Engine::LogLevel::Warning, "is no herd"), !c.kept);
        herds->SpawnRequestedHerds();
    }
}

TEST_F(HerdTest, AnUnloadedChunkTakesItsHerdAlong) {
    std::shared_ptr<Chunk> chunk = world.Generated(0, 0, 0);
    herds->Generate(1, 3, 1, *chunk, AnimalTypes::Lumewool, 2);
    herds->SpawnRequestedHerds();
    std::shared_ptr<ChunkHerd> handle = chunk->Herds().at(0);
    chunk->FlagToRemove();
    ASSERT_TRUE(chunk->CustomUpdate());
    // The herd is looked for only after a frame has run; the handle, still held here, must then
    // answer without it.
    RunFrames(1);
    EXPECT_EQ(static_cast<HerdHandle*>(handle.get())->Owner(), nullptr);
    EXPECT_FALSE(handle->IsAlive());
    // A request whose chunk went meanwhile makes nothing.
    std::shared_ptr<Chunk> other = world.Generated(1, 0, 0);
    herds->Generate(1, 3, 1, *other, AnimalTypes::Lumewool, 2);
    other->FlagToRemove();
    ASSERT_TRUE(other->CustomUpdate());
    // The test still holds the chunk, so the request is dropped because the chunk was unloaded,
    // not because its memory is gone.
    EXPECT_EQ(herds->SpawnRequestedHerds(), 0u);
}

TEST_F(HerdTest, TheArrowRingTurnsAtThePoolsCapacity) {
    Engine::GameObject& object = Engine::GameObject::Create("Arrows");
    auto& arrows = object.AddComponent<ArrowManager>();
    arrows.maxActiveArrows = 4;
    for (int i = 0; i < 3; i++) {
        arrows.ShootArrow(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 5.0f);
    }
    // The pool stays at four arrows, so the ring must turn by the pool's size; going by the new
    // limit would run the index past the last arrow.
    arrows.maxActiveArrows = 10;  // raised once the pool exists
    Arrow* first = arrows.arrows[0];
    for (int i = 0; i < 9; i++) {
        arrows.ShootArrow(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 5.0f);
    }
    EXPECT_EQ(arrows.arrows.size(), 4u);
    // 12 shots go three times round 4 slots. The index is wrapped before a shot, not after it, so
    // it rests at 4 and the next shot would take slot 0.
    EXPECT_EQ(arrows.nextArrow, 4);
    EXPECT_EQ(arrows.arrows[0], first);  // reused, not replaced
    EXPECT_TRUE(first->active);
    EXPECT_FLOAT_EQ(first->velocity.z, 5.0f);
}

TEST(ArrowTest, FliesFallsAndIsPutAwayInTime) {
    Arrow arrow;
    arrow.Launch(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, 10.0f));
    arrow.Step(0.01f);
    EXPECT_FALSE(arrow.colliderEnabled);  // not yet: it would hit its shooter
    // Brings the flight to 11 steps or 0.11 s, past the collider's delay; at 10 units per second
    // the arrow has come about 1.1 units.
    for (int i = 0; i < 10; i++) {
        arrow.Step(0.01f);
    }
    EXPECT_TRUE(arrow.colliderEnabled);
    EXPECT_GT(arrow.position.z, 1.0f);
    EXPECT_LT(arrow.position.y, 10.0f);
    for (int i = 0; i < 500; i++) {
        arrow.Step(0.01f);
    }
    EXPECT_FALSE(arrow.active);
}

}  // namespace
}  // namespace Delvemark::Testing
