/*
 * Drives the HUD's quick bar through whole frames and checks which slot is selected, what the
 * player holds as a result and how placing a block uses up a stack. The tests fill slots through
 * the item database, run frames so that the screen takes them up, then act by scripted input or
 * direct calls. Results are read from the player's tool, the current item and the world cells,
 * which all hang on the objects wired together in SetUp.
 */
#include "content/ItemCatalogue.h"
#include "engine/headless/ScriptedWindow.h"
#include "gameplay/HandsFixture.h"
#include "items/ItemDatabase.h"
#include "persistence/Saving.h"
#include "persistence/TempDataFolder.h"
#include "screens/HUDScreen.h"

namespace Delvemark::Testing {
namespace {

using Enums::ItemType;

// The quick bar of a new world over the hands' tiny world, with a player
// that holds what the selected slot holds.
class QuickBarTest : public HandsTest {
protected:
    void SetUp() override {
        HandsTest::SetUp();
        Content::FillItemDatabase(items);
        items.store = &saving;
        items.StartWorld(true);
        Engine::GameObject& body = Engine::GameObject::Create("Player");
        player = &body.AddComponent<Player>();
        // Disabled, the player only serves as the place where the HUD's choice of tool and item
        // can be read.
        player->SetEnabled(false);
        Engine::GameObject& object = Engine::GameObject::Create("HUD");
        tools = &object.AddComponent<ToolManager>();
        ToolManager::Instance = tools;
        hud = &object.AddComponent<Screens::HUDScreen>();
        hud->items = &items;
        hud->player = player;
    }
    void TearDown() override {
        // The static pointer would otherwise still point at this test's object when the next test
        // starts.
        ToolManager::Instance = nullptr;
        HandsTest::TearDown();
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void Give(int32_t slot, ItemType type, int32_t count,
              BlockType blockType = BlockType::Uncalculated) {
        ASSERT_TRUE(items.PutStack({InventoryType::QuickBar, slot},
                                   ItemData(items.Definition(type), blockType, count)));
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; i++) {
            loop.RunFrame();
        }
    }
    // Scripted input is booked for a numbered frame, and the frame about to run is one past the
    // current count.
    int64_t NextFrame() const { return runtime.time.frameCount + 1; }

    TempDataFolder folder;
    // Built from the folder's path, so it must be declared after the folder; it is then also
    // destroyed before the folder is deleted.
    Saving saving{folder.path};
    ItemDatabase items;
    Engine::FixedClock clock{0.02};
    Engine::ScriptedWindow window;
    Engine::FrameLoop loop{clock, &window};
    Player* player = nullptr;
    ToolManager* tools = nullptr;
    Screens::HUDScreen* hud = nullptr;
};

TEST_F(QuickBarTest, TheWheelWrapsAroundTheQuickBarAndNumberKeysPickASlot) {
    RunFrames(1);
    const int32_t last = items.quickBarSize - 1;
    struct Step {
        float notches;
        Engine::KeyCode key;
        int32_t selected;
    };
    // Each step starts from the slot the step before it left, so the order matters: last, 0, 1, 4,
    // 0.
    const Step steps[] = {
        {1.0f, Engine::KeyCode::None, last},  // up from the first: the last
        {-1.0f, Engine::KeyCode::None, 0},    // down from the last: the first
        {-1.0f, Engine::KeyCode::None, 1},    //
        {0.0f, Engine::KeyCode::Alpha5, 4},   // "5" picks slot 5
        {0.0f, Engine::KeyCode::Alpha1, 0},   //
    };
    for (const Step& step : steps) {
        if (step.notches != 0.0f) {
            window.Scroll(NextFrame(), step.notches);
        }
        if (step.key != Engine::KeyCode::None) {
            window.PressKey(NextFrame(), step.key);
            // The release comes one frame after the press, so the two frames run below cover both
            // and the next step starts with the key up.
            window.ReleaseKey(NextFrame() + 1, step.key);
        }
        RunFrames(2);
        EXPECT_EQ(hud->SelectedSlot(), step.selected);
    }
}

TEST_F(QuickBarTest, TheHeldToolFollowsTheSlotAndItsContents) {
    Give(0, ItemType::StonePickaxe, 1);
    Give(1, ItemType::BucketOfWater, 1);
    RunFrames(1);
    EXPECT_EQ(player->currentTool.type, ToolType::Pickaxe);
    EXPECT_FLOAT_EQ(player->currentTool.miningStrength, 2.0f);
    // Select must change the hand at once: no frame runs before the checks.
    hud->Select(1);
    EXPECT_EQ(player->currentTool.type, ToolType::Bucket);
    ASSERT_TRUE(player->HeldItem().has_value());

    // Pouring the water leaves an empty bucket in the slot and in the hand.
    BlockInfo cell = World(5, 3, 5);
    ASSERT_TRUE(hud->PlaceBlock(cell));
    EXPECT_EQ(cell.GetBlockType(), BlockType::PlayerPlacedWater);
    ASSERT_NE(hud->GetCurrentItem(), nullptr);
    EXPECT_EQ(hud->GetCurrentItem()->type, ItemType::Bucket);
    EXPECT_EQ(hud->GetCurrentItem()->name, items.Definition(ItemType::Bucket).name);
    EXPECT_EQ(player->HeldItem()->type, ItemType::Bucket);

    // Whatever changes the slot, the hand follows by the next frame.
    items.RemoveItems({InventoryType::QuickBar, 1}, 1);
    RunFrames(1);
    EXPECT_FALSE(player->HeldItem().has_value());
    EXPECT_EQ(player->currentTool.type, ToolType::None);
}

TEST_F(QuickBarTest, PlacingTakesOneFromTheStackAndRefusesFilledCells) {
    Give(0, ItemType::Block, 2, BlockType::Dirt);
    RunFrames(1);
    // In this column y = 2 is filled and y = 3 is empty. The refused try must leave the stack at
    // 2; the two accepted ones take it to 1 and then to no item at all.
    BlockInfo stone = World(5, 2, 5);
    EXPECT_FALSE(hud->PlaceBlock(stone));
    EXPECT_EQ(hud->GetCurrentItem()->count, 2);
    BlockInfo air = World(5, 3, 5);
    EXPECT_TRUE(hud->PlaceBlock(air));
    EXPECT_EQ(air.GetBlockType(), BlockType::Dirt);
    EXPECT_EQ(hud->GetCurrentItem()->count, 1);
    BlockInfo next = World(6, 3, 5);
    EXPECT_TRUE(hud->PlaceBlock(next));
    EXPECT_EQ(hud->GetCurrentItem(), nullptr);
    EXPECT_EQ(player->currentTool.type, ToolType::None);
}

}  // namespace
}  // namespace Delvemark::Testing
