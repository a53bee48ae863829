/*
 * Checks the objects that blocks carry, chest lids and torch flames, from the block change to what
 * is drawn. A block change reaches the ObjectSpawningManager, which queues the work and has
 * AttachedObjects build the object by name when a frame runs. The tests therefore change a block,
 * run some frames, and then count objects and drawn renderers or look at the lid's angle.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "content/AttachedObjects.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/headless/HeadlessRenderer.h"
#include "engine/headless/ScriptedWindow.h"
#include "gameplay/ChestLid.h"
#include "gameplay/HandsFixture.h"
#include "lighting/ObjectSpawningManager.h"

namespace Delvemark::Testing {
namespace {

// The hands' world with the real block lights and the objects blocks carry,
// run a frame at a time so that the queued objects are made and removed.
class AttachedObjectsTest : public HandsTest {
protected:
    void SetUp() override {
        HandsTest::SetUp();
        Engine::GameObject& object = Engine::GameObject::Create("Block Lights");
        spawner = &object.AddComponent<ObjectSpawningManager>();
        spawner->chunks = manager.get();
        attached = std::make_unique<AttachedObjects>(
            database, manager.get(), std::vector<std::shared_ptr<Engine::Material>>(1));
        spawner->objectTemplates = [this](const std::string& name) {
            return attached->Create(name);
        };
        // Connected last, once the spawner has its chunks and templates, so that no block change
        // reaches it half set up.
        manager->services.objects = spawner;
    }
    void TearDown() override {
        // Detached first, while the manager whose raw pointer it was given is still there.
        attached->Detach();
        HandsTest::TearDown();
    }
    void Frames(int count) {
        for (int i = 0; i < count; i++) {
            loop.RunFrame();
        }
    }
    size_t Drawn() {
        renderer.RenderFrame(nullptr, 4, 4);
        return renderer.RenderersDrawn();
    }
    // Null when the cell has no object or one without a lid, such as a torch's flame.
    ChestLid* LidAt(const Index& at) const {
        Engine::GameObject* object = spawner->ObjectAt(at);
        return object != nullptr ? object->GetComponent<ChestLid>() : nullptr;
    }
    // How high the lid's front edge stands over its hinge, in lid lengths.
    static float FrontRise(const ChestLid& lid) {
        return (lid.leaf->rotation() * glm::vec3(0.0f, 0.0f, 1.0f)).y;
    }

    // Each frame lasts 0.02 s. The loop is built from clock and window, so both must be declared
    // before it.
    Engine::FixedClock clock{0.02};
    Engine::ScriptedWindow window;
    Engine::FrameLoop loop{clock, &window};
    Engine::HeadlessRenderer renderer;
    ObjectSpawningManager* spawner = nullptr;
    std::unique_ptr<AttachedObjects> attached;
};

TEST_F(AttachedObjectsTest, ChestsAndTorchesCarryOneDrawnObjectThatGoesWithTheBlock) {
    struct Case {
        BlockType type;
        std::string object;
    };
    const Case cases[] = {{BlockType::OakChest, AttachedObjects::OakChestLid},
                          {BlockType::StoneChest, AttachedObjects::StoneChestLid},
                          {BlockType::Torch, AttachedObjects::TorchFlame}};
    const Index at(5, 3, 5);
    const size_t before = Drawn();
    // All kinds use the same cell, so an object left behind by one would show in the next one's
    // count.
    for (const Case& c : cases) {
        SCOPED_TRACE(BlockTypeName(c.type));
        Put(at.x, at.y, at.z, c.type);
        Frames(2);
        ASSERT_EQ(spawner->ObjectCount(), 1u);
        ASSERT_NE(spawner->ObjectAt(at), nullptr);
        EXPECT_EQ(spawner->ObjectAt(at)->name(), c.object);
        EXPECT_EQ(Drawn(), before + 1);
        Put(at.x, at.y, at.z, BlockType::Air);
        Frames(2);
        EXPECT_EQ(spawner->ObjectCount(), 0u);
        EXPECT_EQ(Drawn(), before);
    }
}

TEST_F(AttachedObjectsTest, AChestsLidSwingsOpenWithItsScreenAndShutAfter) {
    const Index at(5, 3, 5);
    Put(at.x, at.y, at.z, BlockType::OakChest);
    Frames(2);
    ChestLid* lid = LidAt(at);
    ASSERT_NE(lid, nullptr);
    EXPECT_FLOAT_EQ(lid->angle, 0.0f);
    EXPECT_NEAR(FrontRise(*lid), 0.0f, 1e-5f);

    // The right button opens the chest's screen and the chest's open form.
    BlockInfo chest = World(at.x, at.y, at.z);
    hands.down[1] = true;
    EventsOf(chest).OnMouseDown(1, chest);
    ASSERT_EQ(hands.openedChests, 1);
    ASSERT_EQ(TypeAt(at.x, at.y, at.z), BlockType::OpenedOakChest);
    // A single frame must land strictly between shut and open; the 20 after it, 0.4 s, must be
    // enough to finish the swing.
    Frames(1);
    EXPECT_EQ(LidAt(at), lid) << "the same lid, kept through the change";
    EXPECT_GT(lid->angle, 0.0f);
    EXPECT_LT(lid->angle, ChestLid::OpenDegrees) << "it swings, it does not jump";
    Frames(20);
    EXPECT_FLOAT_EQ(lid->angle, ChestLid::OpenDegrees);
    // The rise is the sine of the opening angle, so 0.9 asks for more than about 64 degrees.
    EXPECT_GT(FrontRise(*lid), 0.9f);

    // The screen shuts: the chest takes its closed form again.
    Put(at.x, at.y, at.z, BlockType::OakChest);
    Frames(20);
    EXPECT_EQ(LidAt(at), lid);
    EXPECT_FLOAT_EQ(lid->angle, 0.0f);
    EXPECT_EQ(spawner->ObjectCount(), 1u);
}

TEST_F(AttachedObjectsTest, AChestsLidIsErasedWithItsChunkAndMadeOnceOnReload) {
    const Index at(5, 3, 5);
    Put(at.x, at.y, at.z, BlockType::StoneChest);
    Frames(2);
    ASSERT_EQ(spawner->ObjectCount(), 1u);
    std::shared_ptr<Chunk> chunk = World(at.x, at.y, at.z).chunk;
    // Both indices are noted before the unload, because the same cell of the same chunk is written
    // again afterwards.
    const Index chunkIndex = chunk->chunkIndex;
    const Index local = World(at.x, at.y, at.z).index;
    // The fixture's list and the local pointer give the chunk up too, so the test itself does not
    // keep the old one alive when it is spawned anew.
    std::erase(chunks, chunk);
    Unload(chunk);
    chunk.reset();
    Frames(2);
    EXPECT_EQ(spawner->ObjectCount(), 0u);
    EXPECT_EQ(Drawn(), 0u);

    // The loader writes the cell, and a rebuilt chunk writes it once more.
    std::shared_ptr<Chunk> again = manager->SpawnChunk(Index(0, 0, 0), chunkIndex, 0);
    // The four writes run chest, chest, air, chest, and SpawnObject then asks once more, all
    // before a frame runs. However many requests that queues, the cell must end up with one lid.
    for (int write = 0; write < 2; write++) {
        again->SetBlockSimple(again->ConvertBlockIndex(local.x, local.y, local.z),
                              write == 0 ? BlockType::StoneChest : BlockType::Air, true);
        again->SetBlockSimple(again->ConvertBlockIndex(local.x, local.y, local.z),
                              BlockType::StoneChest, true);
    }
    spawner->SpawnObject(BlockInfo(local, again, false), database.GetBlock(BlockType::StoneChest));
    Frames(2);
    EXPECT_EQ(spawner->ObjectCount(), 1u);
    EXPECT_EQ(Drawn(), 1u);
}

}  // namespace
}  // namespace Delvemark::Testing
