/*
 * Checks that lights and spawned objects follow the blocks written into the world. A block write
 * queues commands at the spawner, a drain carries them out on the spawner's maps, and a further
 * frame removes destroyed lights. Tests therefore write blocks, call Settle, and only then read
 * switches or counts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Light.h"
#include "lighting/ObjectSpawningManager.h"
#include "lighting/WaterWorld.h"
#include "support/EngineFixture.h"

namespace Delvemark::Testing {
namespace {

// A closed stone room, air inside x 3...5, y 4...6, z 3...5, in the small
// flat world, with the block lights wired in.
class ObjectSpawningTest : public TestSupport::EngineFixture {
protected:
    // The world takes the spawner in its constructor, so the spawner is made first; the chunk
    // manager exists only afterwards and is handed back to it. The loops write a 5 x 5 x 5 cube
    // whose outer layer is stone, which leaves 3 x 3 x 3 cells of air.
    ObjectSpawningTest() {
        Engine::GameObject& object = Engine::GameObject::Create("Block Lights");
        spawner = &object.AddComponent<ObjectSpawningManager>();
        world = std::make_unique<WaterWorld>(2, spawner);
        spawner->chunks = world->manager.get();
        for (int32_t y = 3; y <= 7; y++) {
            for (int32_t z = 2; z <= 6; z++) {
                for (int32_t x = 2; x <= 6; x++) {
                    const bool inside = x >= 3 && x <= 5 && y >= 4 && y <= 6 && z >= 3 && z <= 5;
                    world->Set(x, y, z, inside ? BlockType::Air : BlockType::Stone);
                }
            }
        }
        // Works off the commands from building the room, so that a test begins with an empty
        // queue.
        Settle();
    }
    // The world was given a pointer to the spawner, so it goes before the engine base, whose
    // destructor runs after this body.
    ~ObjectSpawningTest() override { world.reset(); }

    // The frame's drain, and the end of frame that removes destroyed lights.
    void Settle() {
        // Without a budget the whole queue is carried out, unlike the Drain(0.0) of the budget
        // test.
        spawner->Drain(std::nullopt);
        RunFrames(1);
    }
    // Gives the on or off state of the cell's lights in their stored order. A cell without lights
    // gives an empty list, which differs from a light that exists but is off.
    std::vector<bool> Switches(const Index& at) const {
        std::vector<bool> on;
        if (const auto* lights = spawner->LightsAt(at)) {
            for (const Engine::Light* light : *lights) {
                on.push_back(light->enabled());
            }
        }
        return on;
    }

    ObjectSpawningManager* spawner = nullptr;
    std::unique_ptr<WaterWorld> world;
};

TEST_F(ObjectSpawningTest, LightsInAClosedRoomFaceOnlyTheOpenCells) {
    struct Case {
        BlockType type;
        Index at;
        std::vector<bool> expected;  // Top, Bottom, Right, Left, Front, Back
    };
    // A face is dark where stone touches it. At (3, 4, 4) the floor at y = 3 and the wall at x = 2
    // switch off Bottom and Left. At (5, 4, 5) the floor, the wall at x = 6 and the wall at z = 6
    // switch off Bottom, Right and Front. The torch has a single light with no direction of its
    // own.
    const Case cases[] = {
        {BlockType::Torch, Index(4, 4, 4), {true}},
        {BlockType::FurnaceLit, Index(4, 5, 4), {true, true, true, true, true, true}},
        // Against the left wall, on the floor.
        {BlockType::FurnaceLit, Index(3, 4, 4), {true, false, true, false, true, true}},
        {BlockType::Lava, Index(5, 4, 5), {true, false, false, true, false, true}},
    };
    for (const Case& c : cases) {
        world->Set(c.at.x, c.at.y, c.at.z, c.type);
        Settle();
        EXPECT_EQ(Switches(c.at), c.expected) << BlockTypeName(c.type) << " " << c.at.ToString();
        // Empties the cell for the next case; its entry has to vanish, not merely hold lights that
        // are switched off.
        world->Set(c.at.x, c.at.y, c.at.z, BlockType::Air);
        Settle();
        EXPECT_EQ(spawner->LightsAt(c.at), nullptr);
    }
    EXPECT_EQ(Engine::Light::Enabled().size(), 0u);
}

TEST_F(ObjectSpawningTest, ATorchGoesDarkOnlyOnceWalledInOnAllSides) {
    const Index torch(4, 4, 4);
    world->Set(torch.x, torch.y, torch.z, BlockType::Torch);
    Settle();
    const Index walls[] = {Index(4, 5, 4), Index(3, 4, 4), Index(5, 4, 4), Index(4, 4, 3),
                           Index(4, 4, 5)};  // the floor is already stone
    // The check comes before the wall is placed, so the last round still expects light with five
    // of the six sides closed.
    for (const Index& wall : walls) {
        EXPECT_EQ(Switches(torch), std::vector<bool>{true}) << wall.ToString();
        world->Set(wall.x, wall.y, wall.z, BlockType::Stone);
        Settle();
    }
    EXPECT_EQ(Switches(torch), std::vector<bool>{false});
    // Opening one side lights it again.
    world->Set(4, 5, 4, BlockType::Air);
    Settle();
    EXPECT_EQ(Switches(torch), std::vector<bool>{true});
}

// The commands of one frame see the lights made earlier in the same frame,
// also in a chunk that had none when the frame began.
TEST_F(ObjectSpawningTest, WallsBuiltInTheFrameTheirTorchIsLitStillEncloseIt) {
    world->Set(12, 3, 12, BlockType::Torch);  // in another chunk
    Settle();
    // This stone is diagonal to the torch and covers none of its faces; it merely puts a write
    // ahead of the torch in the queue.
    world->Set(5, 5, 5, BlockType::Stone);
    // Nothing is drained between the torch and its walls, so the commands for the walls must find
    // a light that the same drain has just made.
    world->Set(4, 4, 4, BlockType::Torch);
    for (const Index& wall :
         {Index(4, 5, 4), Index(3, 4, 4), Index(5, 4, 4), Index(4, 4, 3), Index(4, 4, 5)}) {
        world->Set(wall.x, wall.y, wall.z, BlockType::Stone);
    }
    Settle();
    EXPECT_EQ(Switches(Index(4, 4, 4)), std::vector<bool>{false});
    EXPECT_EQ(Switches(Index(12, 3, 12)), std::vector<bool>{true});
}

TEST_F(ObjectSpawningTest, AFurnaceTurnedLitAndUnlitLeavesNoLightBehind) {
    const Index at(4, 4, 4);
    // Repeating the change shows leftovers: six lights kept from the first round would make the
    // second count 12.
    for (int round = 0; round < 3; round++) {
        world->Set(at.x, at.y, at.z, BlockType::FurnaceLit);
        Settle();
        EXPECT_EQ(spawner->LightCount(), 6u);
        world->Set(at.x, at.y, at.z, BlockType::Furnace);
        Settle();
        EXPECT_EQ(spawner->LightCount(), 0u);
        EXPECT_EQ(Engine::Light::Enabled().size(), 0u);
    }
}

TEST_F(ObjectSpawningTest, UnloadingAndReloadingLeavesNoDuplicates) {
    world->Set(4, 4, 4, BlockType::Torch);
    world->Set(12, 3, 12, BlockType::Torch);  // in another chunk
    spawner->objectTemplates = [](const std::string& name) {
        return &Engine::GameObject::Create(name);
    };
    // The settings are changed after two torches were written but before anything is drained; the
    // object count below includes those two as well.
    Block& torch = world->database.blocks[static_cast<size_t>(BlockType::Torch)];
    torch.doesSpawnOnCreate = true;
    torch.spawnOnCreate = "Flame";
    world->Set(5, 4, 4, BlockType::Torch);
    Settle();
    EXPECT_EQ(spawner->LightSourceCount(), 3u);
    EXPECT_EQ(spawner->ObjectCount(), 3u);  // every torch carries its flame

    std::shared_ptr<Chunk> chunk = world->manager->GetChunk(Index(0, 0, 0), Index(0, 0, 0));
    chunk->FlagToRemove();
    ASSERT_TRUE(chunk->CustomUpdate());
    // Lets go of the test's own reference, so that it does not keep the removed chunk alive.
    chunk.reset();
    Settle();
    EXPECT_EQ(spawner->LightSourceCount(), 1u);  // the other chunk's torch stays
    EXPECT_EQ(spawner->ObjectCount(), 1u);

    // Loaded again: the loader writes each cell once more.
    std::shared_ptr<Chunk> again = world->manager->SpawnChunk(Index(0, 0, 0), Index(0, 0, 0), 0);
    // Every light and object is requested again on top of the block write. The totals must still
    // be 3: one torch in the other chunk and two here, not five.
    for (const Index& at : {Index(4, 4, 4), Index(5, 4, 4)}) {
        again->SetBlockSimple(again->ConvertBlockIndex(at.x, at.y, at.z), BlockType::Torch, true);
        // A second write of the same light, as a rebuilt chunk would make.
        spawner->AddLight(BlockInfo(at, again, false), torch);
        spawner->SpawnObject(BlockInfo(at, again, false), torch);
    }
    Settle();
    EXPECT_EQ(spawner->LightSourceCount(), 3u);
    EXPECT_EQ(spawner->LightCount(), 3u);
    EXPECT_EQ(spawner->ObjectCount(), 3u);
    EXPECT_EQ(Engine::Light::Enabled().size(), 3u);
}

TEST_F(ObjectSpawningTest, AMovedModelCarriesItsLight) {
    world->Set(4, 4, 4, BlockType::Torch);
    // The move is requested while the torch's own command still waits, so it must not be lost or
    // overwritten when the light is made.
    spawner->UpdateLightPosition(Index(4, 4, 4), glm::vec3(4.3f, 4.6f, 3.7f));
    Settle();
    const auto* lights = spawner->LightsAt(Index(4, 4, 4));
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ((*lights)[0]->transform().position(), glm::vec3(4.3f, 4.6f, 3.7f));
}

// Nine cells get torch, air, torch, which is 27 writes. Were the order not kept, an air command
// carried out last would leave its cell without a light.
TEST_F(ObjectSpawningTest, TheDrainStopsAtItsBudgetAndKeepsTheOrder) {
    for (int32_t x = 3; x <= 5; x++) {
        for (int32_t z = 3; z <= 5; z++) {
            world->Set(x, 4, z, BlockType::Torch);
            world->Set(x, 4, z, BlockType::Air);
            world->Set(x, 4, z, BlockType::Torch);
        }
    }
    size_t frames = 0;
    // The limit of 1000 ends the loop if a drain makes no progress, so the test fails instead of
    // hanging.
    while (spawner->PendingCommands() > 0 && frames < 1000) {
        spawner->Drain(0.0);  // at least a handful each frame
        frames += 1;
    }
    EXPECT_GT(frames, 1u);
    EXPECT_EQ(spawner->LightSourceCount(), 9u);
    // Lights destroyed by the air writes go at the end of a frame; until then they could still be
    // counted.
    RunFrames(1);
    EXPECT_EQ(Engine::Light::Enabled().size(), 9u);
}

}  // namespace
}  // namespace Delvemark::Testing
