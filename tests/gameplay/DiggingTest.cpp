/*
 * Exercises digging from the held button down to the stored damage, and then tilling with a hoe.
 * The digging tests either run whole frames through the hands or pass damage straight to the
 * durability manager, which keeps one entry per worn position and drops it when the block breaks
 * or has healed. Both paths share the clock in hands.now, which the tests push forward by hand to
 * let delays and recovery times pass. The hoe test clicks through the player instead and looks at
 * the block, the entries and the hunger.
 */
#include <cmath>

#include "gameplay/HandsFixture.h"
#include "gameplay/PlayerFixture.h"

namespace Delvemark::Testing {
namespace {

using Enums::ItemType;

class DiggingTest : public HandsTest {
protected:
    void SetUp() override {
        HandsTest::SetUp();
        tools = &Engine::GameObject::Create("Tools").AddComponent<ToolManager>();
    }
    // Holds the hit button on the block until it breaks; the hits it took
    // and the seconds from the first hit to the last.
    std::pair<size_t, double> DigUntilBroken(int32_t x, int32_t y, int32_t z) {
        const double start = hands.now;
        hands.down[0] = true;
        hands.held[0] = true;
        // The limit of 2000 frames ends the loop if the block never breaks, so a mistake shows up
        // as a wrong hit count and not as a hang.
        for (int frame = 0; frame < 2000 && TypeAt(x, y, z) != BlockType::Air; frame++) {
            Frame(World(x, y, z));
        }
        hands.held[0] = false;
        // The hit list is not cleared here, so the count covers everything since the caller last
        // emptied it. The 0.01 is the clock step of the last frame; without taking it off, a block
        // broken by its first hit would seem to take 0.01 s instead of none.
        return {hands.hits.size(), hands.now - 0.01 - start};
    }
    ToolManager* tools = nullptr;
};

// Bare hands take one point a hit, so stone with 8 points needs 8 hits. A stone pickaxe halves
// that to 4 and an iron one to 2, while a tool of the wrong kind, such as a spade on stone, digs
// no faster than the hand.
TEST_F(DiggingTest, ABlockBreaksInTheHitsAndTimeItsDurabilityAndTheToolGive) {
    struct Case {
        BlockType block;
        ItemType tool;
        size_t hits;
    };
    const Case cases[] = {
        {BlockType::Stone, ItemType::None, 8},
        {BlockType::Stone, ItemType::StonePickaxe, 4},
        {BlockType::Stone, ItemType::IronPickaxe, 2},
        {BlockType::Stone, ItemType::IronSpade, 8},
        {BlockType::Dirt, ItemType::None, 3},
        {BlockType::Dirt, ItemType::IronSpade, 1},
        {BlockType::OakWood, ItemType::StoneAxe, 3},
        {BlockType::Sand, ItemType::StoneSpade, 2},
        {BlockType::Grass, ItemType::StonePickaxe, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BlockTypeName(c.block)) + " with tool " +
                     std::to_string(static_cast<int>(c.tool)));
        hands.hits.clear();
        // The jump in time lets the click delay of the previous case run out, so the first hit of
        // this one lands at once.
        hands.now += 10.0;
        hands.tool = tools->GetTool(c.tool);
        Put(5, 3, 5, c.block);
        const auto [hits, seconds] = DigUntilBroken(5, 3, 5);
        EXPECT_EQ(hits, c.hits);
        // The first hit as the button goes down, then one every click delay.
        const double steps = static_cast<double>(c.hits - 1);
        // Eight hits make seven steps, so at least 1.75 s. A delay can only end on a frame, so
        // each step may run over by about one frame, which allows 0.077 s more here.
        EXPECT_GE(seconds, steps * 0.25);
        EXPECT_LE(seconds, steps * 0.25 + 0.011 * steps + 1e-6);
        EXPECT_TRUE(durability->data.empty());
    }
}

TEST_F(DiggingTest, CrackStagesStepWithEachHitAndHealOnePointPerRecoveryStep) {
    Put(5, 3, 5, BlockType::Stone);
    BlockInfo stone = World(5, 3, 5);
    const Index at = stone.worldIndex();
    std::vector<int32_t> stages;
    // Seven hits leave one of the stone's 8 points; an eighth would break it and remove the entry
    // being watched.
    for (int hit = 0; hit < 7; hit++) {
        durability->ChangeDurability(stone, 1.0f, true);
        stages.push_back(durability->GetStage(at));
    }
    EXPECT_EQ(stages, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FLOAT_EQ(durability->GetDurability(at), 1.0f);
    // Left alone, a point comes back every recovery time after the last hit.
    hands.now += 1.9;
    durability->Update();
    EXPECT_FLOAT_EQ(durability->GetDurability(at), 1.0f);
    std::vector<int32_t> healing;
    for (int step = 0; step < 7; step++) {
        hands.now += 2.01;
        durability->Update();
        healing.push_back(durability->GetStage(at));
    }
    // The seventh point makes the stone whole, which removes its entry, and a position without an
    // entry reports -1 rather than stage 0.
    EXPECT_EQ(healing, (std::vector<int32_t>{6, 5, 4, 3, 2, 1, -1}));
    EXPECT_TRUE(durability->data.empty());
    EXPECT_EQ(stone.GetBlockType(), BlockType::Stone);
}

// Damage is kept by position: a dirt block placed where a worn stone went
// meets the stone's entry, whose durability is above the dirt's own.
TEST_F(DiggingTest, AWeakerBlockInheritingAnEntryShowsAStageWithinTheImages) {
    Put(5, 3, 5, BlockType::Stone);
    BlockInfo cell = World(5, 3, 5);
    durability->ChangeDurability(cell, 1.0f, true);
    Put(5, 3, 5, BlockType::Dirt);
    durability->ChangeDurability(cell, 1.0f, true);
    // Two hits leave 6 points. Stage 2 is 6 measured against the stone's 8, the maximum the entry
    // began with; against the dirt's 3 it would be stage 0.
    EXPECT_EQ(durability->GetStage(cell.worldIndex()), 2);

    struct Case {
        float durability;
        float maximum;
        int32_t stage;
    };
    // With eight images the stage is the lost share times 8, held within 0 and 7: half lost gives
    // 4, more than the maximum gives 0, and below zero gives 7. A maximum of 0 must give 0 without
    // a division by it.
    for (const Case& c : {Case{6.0f, 3.0f, 0}, Case{-1.0f, 3.0f, 7}, Case{1.0f, 0.0f, 0},
                          Case{0.5f, 1.0f, 4}, Case{3.0f, 3.0f, 0}}) {
        EXPECT_EQ(DurabilityManager::StageFor(c.durability, c.maximum, 8), c.stage)
            << c.durability << " of " << c.maximum;
    }
}

TEST_F(DiggingTest, BedrockAndAZeroStrengthHitLeaveTheBlock) {
    Put(5, 3, 5, BlockType::Bedrock);
    BlockInfo bedrock = World(5, 3, 5);
    durability->ChangeDurability(bedrock, 1000.0f, true);
    EXPECT_EQ(bedrock.GetBlockType(), BlockType::Bedrock);
    EXPECT_TRUE(durability->data.empty());

    // A strength below 1 truncates to nothing: an entry, nothing taken, and
    // it heals back at the first recovery step.
    Tools weak;
    weak.miningStrength = 0.6f;
    // The mining strength counts for mined blocks only, so the scooped hit below keeps its full 2.
    EXPECT_FLOAT_EQ(Player::HitDamage(weak, BlockSubType::Mined, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Player::HitDamage(weak, BlockSubType::Scooped, 2.0f), 2.0f);
    Put(5, 3, 6, BlockType::Stone);
    BlockInfo stone = World(5, 3, 6);
    durability->ChangeDurability(stone, Player::HitDamage(weak, BlockSubType::Mined, 1.0f), true);
    ASSERT_EQ(durability->data.size(), 1u);
    EXPECT_FLOAT_EQ(durability->GetDurability(stone.worldIndex()), 8.0f);
    hands.now += 2.01;
    durability->Update();
    EXPECT_TRUE(durability->data.empty());
}

}  // namespace
}  // namespace Delvemark::Testing

namespace PlayerTests {
namespace {

class HoeTest : public PlayerFixture {};

// A hoe tills grass and dirt at once and leaves tilled dirt alone; every
// hit costs fullness.
TEST_F(HoeTest, AHoeTillsShovelledBlocksAndLeavesTilledDirtAlone) {
    Engine::GameObject& object = Engine::GameObject::Create("Hands");
    Delvemark::DurabilityManager& durability = object.AddComponent<Delvemark::DurabilityManager>();
    // The click reaches the manager through this static pointer, so it must be set before the
    // first BlockClicked.
    Delvemark::DurabilityManager::Instance = &durability;
    std::shared_ptr<Chunk> chunk = GeneratedChunk(Index(2, 0, 2));
    player->stats.UpdateHunger(20.0f, 1.0f);
    player->stats.timeWithoutHungerIncreasing = -1000.0f;  // no meal holds hunger back
    player->currentTool = Delvemark::Tools(Delvemark::ToolType::Hoe);
    struct Case {
        BlockType before;
        BlockType after;
        bool damaged;
    };
    const Case cases[] = {{BlockType::Grass, BlockType::TilledDirt, false},
                          {BlockType::Dirt, BlockType::TilledDirt, false},
                          {BlockType::TilledDirt, BlockType::TilledDirt, false},
                          {BlockType::Stone, BlockType::Stone, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Delvemark::BlockTypeName(c.before));
        durability.data.clear();
        chunk->SetBlock(1, 1, 1, c.before);
        Delvemark::BlockInfo block(Index(1, 1, 1), chunk, false);
        // Hunger is read again for each case because it keeps falling from one click to the next.
        const float hunger = player->stats.hunger;
        player->BlockClicked(block);
        EXPECT_EQ(block.GetBlockType(), c.after);
        // Only stone takes the ordinary damage path and gets an entry. Tilled dirt gets none, so
        // repeated hoeing cannot wear it away.
        EXPECT_EQ(durability.data.size(), c.damaged ? 1u : 0u);
        EXPECT_LT(player->stats.hunger, hunger);
    }
    // The pointer is cleared so that it does not outlast the component made for this test.
    Delvemark::DurabilityManager::Instance = nullptr;
}

}  // namespace
}  // namespace PlayerTests
