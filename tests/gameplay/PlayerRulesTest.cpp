/*
 * Checks the rules that change a player's health, fullness, air and armour, and what the player
 * does with falls, ladders and held tools. The PlayerStats tests feed bare statistics with
 * explicit times and amounts, so their numbers can be worked out by hand. The fixture tests reach
 * the same rules through the player, by calling its events directly or by moving it and running
 * frames. RescueTest adds terrain for players that fall out of the world. Costs in fullness come
 * from FoodManager as signed changes, which is why the expected values add them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "gameplay/FallRescue.h"
#include "gameplay/FoodManager.h"
#include "gameplay/PlayerFixture.h"
#include "gameplay/PlayerStats.h"
#include "meshing/BlockRenderer.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::Player;

using Delvemark::PlayerStats;
using PlayerTests::PlayerFixture;

using PlayerRulesTest = PlayerFixture;

// Pins both thresholds: 18 still regenerates and 17.99 does not, while with the default settings
// starving needs 0. Between them health stands still.
TEST(PlayerStatsTest, FullnessDecidesBetweenRegeneratingAndStarving) {
    struct Case {
        float hunger;
        bool regenerating;
        bool starving;
    };
    const Case cases[] = {
        {20.0f, true, false}, {18.0f, true, false}, {17.99f, false, false},
        {6.0f, false, false}, {0.0f, false, true},  {-3.0f, false, true},  // clamped to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hunger);
        PlayerStats stats;
        // Fullness starts at 0 and UpdateHunger adds to it, so the value is split into a gain and
        // a loss. For -3 the first call adds 0 and the second takes 3, which must stop at 0; for
        // 17.99 the second call adds 0.
        stats.UpdateHunger(std::max(c.hunger, 0.0f), 100.0f);
        stats.UpdateHunger(std::min(c.hunger, 0.0f), 100.0f);
        EXPECT_EQ(stats.isRegeneratingHealth, c.regenerating);
        EXPECT_EQ(stats.isStarving, c.starving);
        stats.health = 10.0f;
        // Two seconds of the rules: regeneration gives 0.5 a second, so 10 becomes 11, and
        // starving takes 0.25 a second, so 10 becomes 9.5.
        stats.ApplyHealthRules(2.0f);
        EXPECT_FLOAT_EQ(stats.health, c.regenerating ? 11.0f : c.starving ? 9.5f : 10.0f);
    }
    // Starving may start higher up where the world is configured so.
    PlayerStats hungry;
    // The limit is inclusive: a fullness of exactly 6 starves here, though the same 6 in the table
    // above does not with the default limit.
    hungry.maximumHungerToLoseHealth = 6.0f;
    hungry.UpdateHunger(6.0f, 100.0f);
    EXPECT_TRUE(hungry.isStarving);
}

TEST(PlayerStatsTest, AfterAMealFullnessCannotDropUntilTheGracePeriodEnds) {
    PlayerStats stats;
    stats.UpdateHunger(10.0f, 1.0f);
    // The grace runs to 50 + 30 = 80 s. The loss at 79 s is dropped altogether, not saved up: at
    // 80.5 s only the new loss of 2 comes off the 13.
    stats.lastTimePlayerAte = 50.0f;
    stats.timeWithoutHungerIncreasing = 30.0f;
    stats.UpdateHunger(-2.0f, 79.0f);
    EXPECT_FLOAT_EQ(stats.hunger, 10.0f);
    EXPECT_FALSE(stats.CanGetHungry(80.0f));  // "not before" is strict
    stats.UpdateHunger(3.0f, 79.0f);          // gains always count
    EXPECT_FLOAT_EQ(stats.hunger, 13.0f);
    stats.UpdateHunger(-2.0f, 80.5f);
    EXPECT_FLOAT_EQ(stats.hunger, 11.0f);
    // 11 + 100 is cut to the top of 20, even inside a call that would also have been allowed to
    // lower it.
    stats.UpdateHunger(100.0f, 81.0f);
    EXPECT_FLOAT_EQ(stats.hunger, 20.0f);
}

TEST(PlayerStatsTest, HealthStaysWithinItsLimitsArmourHasNoTopAndNumbersMustBeNumbers) {
    PlayerStats stats;
    stats.UpdateHealth(25.0f);
    EXPECT_EQ(stats.health, 20.0f);
    stats.UpdateHealth(-20.0f);
    EXPECT_EQ(stats.health, 0.0f);  // and nothing more happens: no death
    stats.UpdateHealth(-1.0f);
    EXPECT_EQ(stats.health, 0.0f);
    // The limit of 20 that holds for health is not applied to armour gained in play; loading a
    // save is stricter and cuts armour to 20.
    stats.UpdateArmour(30.0f);
    EXPECT_EQ(stats.armour, 30.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Changes that are not finite are dropped and leave the old value. A clamp alone would not do,
    // since NaN compares false with both limits and would stay in the statistic for good.
    stats.UpdateHealth(nan);
    stats.UpdateArmour(std::numeric_limits<float>::infinity());
    stats.UpdateHunger(nan, 10.0f);
    EXPECT_EQ(stats.health, 0.0f);
    EXPECT_EQ(stats.armour, 30.0f);
    EXPECT_EQ(stats.hunger, 0.0f);
}

TEST(PlayerStatsTest, AirLastsTheBreathTimeThenTheLungsCostHealth) {
    PlayerStats stats;
    stats.UpdateHealth(20.0f);
    // The first argument is the time under water, the second the length of the step. With a breath
    // of 30 s, 10 s under leaves 20 s of air.
    stats.UpdateOxygen(10.0f, 0.5f);
    EXPECT_FLOAT_EQ(stats.bars.air, 20.0f);
    EXPECT_FALSE(stats.isDrowning);
    EXPECT_EQ(stats.health, 20.0f);
    // One second past the breath: air reads 30 - 31 = -1, and a step of 0.5 s at 0.5 health a
    // second costs 0.25.
    stats.UpdateOxygen(31.0f, 0.5f);
    EXPECT_TRUE(stats.isDrowning);
    EXPECT_FLOAT_EQ(stats.health, 19.75f);
    EXPECT_FLOAT_EQ(stats.bars.air, -1.0f);
    // Doubles the breath to 60 s, so the same 31 s under water now leaves 29 s of air.
    stats.underWaterBreathingMultiplier = 2.0f;  // a breathing buff
    stats.UpdateOxygen(31.0f, 0.5f);
    EXPECT_FLOAT_EQ(stats.bars.air, 29.0f);
    EXPECT_FLOAT_EQ(stats.bars.airSeconds, 60.0f);
}

// Between the two table entries damage grows in a straight line, by 17 over 11 units of speed. At
// -14.5, 5.5 units past -9, that is 1 + 17 * 0.5 = 9.5. Exactly -9 is still free, so the cost
// jumps from 0 to just over 1 there. Results are negative because they are changes to health, and
// a speed that is NaN costs nothing.
TEST(PlayerStatsTest, FallDamageFollowsTheLandingSpeedTable) {
    PlayerStats stats;  // -9 costs 1, -20 costs 18
    struct Case {
        float speed;
        float damage;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {-8.9f, 0.0f},
        {-9.0f, 0.0f},  // slower than the first speed
        {-9.5f, -1.0f - 17.0f * (0.5f / 11.0f)},
        {-14.5f, -9.5f},
        {-20.0f, -18.0f},
        {-35.0f, -18.0f},  // beyond the last speed: no worse
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(stats.FallDamage(c.speed), c.damage, 1e-5f) << c.speed;
    }
}

TEST_F(PlayerRulesTest, ALandingCostsHealthOnceAndNotWhileFlying) {
    SpawnAndTakeControl();
    // Called directly and with no frame run afterwards, so regeneration, which a full player has,
    // cannot blur the 9.5 lost.
    player->TakeFallDamage(-14.5f);
    EXPECT_FLOAT_EQ(player->stats.health, 20.0f - 9.5f);
    player->ToggleFlying();
    // The worst landing in the table, 18, would take the remaining 10.5 down to 0 if flying did
    // not cancel it.
    player->TakeFallDamage(-20.0f);
    EXPECT_FLOAT_EQ(player->stats.health, 20.0f - 9.5f);
}

TEST_F(PlayerRulesTest, MealsFillAndHoldOffHunger) {
    SpawnAndTakeControl();
    // Leaves room below the top of 20; at the starting fullness the gain of 1 from the meal would
    // be cut off and go unseen.
    player->stats.hunger = 5.0f;
    Delvemark::Food apple(Delvemark::FoodType::Fruits);
    apple.timeWithoutHunger = 30.0f;
    player->Eat(apple);
    EXPECT_FLOAT_EQ(player->stats.hunger, 6.0f);
    EXPECT_FALSE(player->CanGetHungry());
    player->UpdateHunger(-1.0f);
    EXPECT_FLOAT_EQ(player->stats.hunger, 6.0f);
    // A shorter grace never shortens the longer one.
    player->Eat(Delvemark::Food(Delvemark::FoodType::Fruits));
    EXPECT_FLOAT_EQ(player->stats.timeWithoutHungerIncreasing, 30.0f);
}

TEST_F(PlayerRulesTest, WalkingWithMovementInputCostsTheSquaredDistanceOfEachFrame) {
    SpawnAndTakeControl();
    const float before = player->stats.hunger;
    // Moves the last meal far into the past so that no grace period swallows the costs measured
    // below.
    player->stats.lastTimePlayerAte = -100.0f;
    // Moved 2 blocks in a frame without input: nothing.
    player->transform().SetPosition(player->Position() + glm::vec3(2.0f, 0.0f, 0.0f));
    RunFrames(1);
    EXPECT_FLOAT_EQ(player->stats.hunger, before);
    // With input the move since the last check counts: 3 blocks, squared.
    SetKeyNextFrame(Engine::KeyCode::W, true);
    // Restarts the measured move here, so the 2 blocks from the first part cannot join the next 3.
    // The fake motor moves nothing, so the cost is exactly 3 * 3 = 9 times the walking rate.
    player->lastCheckedPosition = player->Position();
    player->transform().SetPosition(player->Position() + glm::vec3(0.0f, 0.0f, 3.0f));
    RunFrames(1);
    const float walking = Delvemark::FoodManager::Current().walkingDecrease;
    EXPECT_FLOAT_EQ(player->stats.hunger, before + 9.0f * walking);
    EXPECT_FLOAT_EQ(player->walkedDistance, 9.0f);
    // Swimming costs its own rate.
    motor->swimming = true;
    // W is still held from before, so this step counts as a move with input: 1 block, squared 1,
    // at the swimming rate.
    player->transform().SetPosition(player->Position() + glm::vec3(0.0f, 0.0f, 1.0f));
    RunFrames(1);
    EXPECT_FLOAT_EQ(player->stats.hunger,
                    before + 9.0f * walking + Delvemark::FoodManager::Current().swimmingDecrease);
    // A teleport is no walk.
    motor->swimming = false;
    // Taken as a walk, these 50 blocks would count as 2500. The zero expected below shows that the
    // teleport also moves the point distances are measured from.
    player->Teleport(player->Position() + glm::vec3(50.0f, 0.0f, 0.0f));
    RunFrames(1);
    EXPECT_FLOAT_EQ(player->walkedDistance, 0.0f);
}

TEST_F(PlayerRulesTest, InWaterTheAirRunsOutAndThePlayerDrowns) {
    SpawnAndTakeControl();
    player->OnEnteredWater();
    motor->swimming = true;
    EXPECT_TRUE(player->stats.bars.airShown);
    // 120 frames of 0.25 s reach the breath time of 30 s exactly, and drowning needs more than
    // that.
    RunFrames(4 * 30);  // 30 s
    EXPECT_FALSE(player->stats.isDrowning);
    EXPECT_EQ(player->stats.health, 20.0f);
    RunFrames(4 * 4);  // 4 s more: 0.5 a second, regeneration of 0.5 a second makes up for it
    EXPECT_TRUE(player->stats.isDrowning);
    EXPECT_LT(player->stats.bars.air, 0.0f);
    player->stats.enableDrowning = false;
    player->OnExitedWater();
    motor->swimming = false;
    EXPECT_FALSE(player->stats.isDrowning);
    EXPECT_FALSE(player->stats.bars.airShown);

    // Without regeneration the loss shows.
    player->stats.enableDrowning = true;
    // 10 lies below the 18 needed to regenerate and above starving, so drowning is the one thing
    // left that changes health.
    player->stats.hunger = 10.0f;
    // Writing the field does not touch the flags derived from it; a change of 0 makes UpdateHunger
    // work them out again.
    player->UpdateHunger(0.0f);
    player->OnEnteredWater();
    motor->swimming = true;
    RunFrames(4 * 32);  // 2 s past the breath time (the last frame's share of drowning)
    // 2 s at 0.5 a second cost 1. The tolerance of 0.15 covers one frame more or less, which is
    // 0.5 * 0.25 = 0.125.
    EXPECT_NEAR(player->stats.health, 20.0f - 0.5f * 2.0f, 0.15f);
}

TEST_F(PlayerRulesTest, JumpsCostFullnessOnlyOnFootWhereFlyingIsNotAllowed) {
    SpawnAndTakeControl();
    player->stats.lastTimePlayerAte = -100.0f;
    const float before = player->stats.hunger;
    player->OnJump();
    EXPECT_FLOAT_EQ(player->stats.hunger, before);  // flying is allowed: jumps are free
    // What counts is whether flying is allowed, not whether the player flies: it is on foot for
    // both jumps, yet pays for the second alone.
    player->enableFlying = false;
    player->OnJump();
    const float jumping = Delvemark::FoodManager::Current().jumpingDecrease;
    EXPECT_FLOAT_EQ(player->stats.hunger, before + jumping);
    // Flying is still forbidden, so swimming by itself must be what makes this jump free.
    motor->swimming = true;
    player->OnJump();
    EXPECT_FLOAT_EQ(player->stats.hunger, before + jumping);
}

// A column of stone up to height 5 in chunk (1, 0, 0) and, in the chunk
// above it, a block at height 9 over one column.
class RescueTest : public PlayerFixture {
protected:
    // Chunk (1, 0, 0) covers x 4 to 7 and z 0 to 3. The water at local (2, 6, 2) is world (6, 6,
    // 2), and the high stone at local (2, 1, 3) of the upper chunk is world (6, 9, 3), because
    // that chunk begins at height 8.
    void SetUp() override {
        for (int32_t row : {0, 1}) {
            std::shared_ptr<Chunk> chunk = GeneratedChunk(Index(1, row, 0));
            if (row == 0) {
                for (int32_t y = 0; y <= 5; y++) {
                    for (int32_t x = 0; x < 4; x++) {
                        for (int32_t z = 0; z < 4; z++) {
                            chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(x, y, z),
                                                      BlockType::Stone);
                        }
                    }
                }
                // Water over one column is not ground.
                chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(2, 6, 2), BlockType::Water);
            } else {
                chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(2, 1, 3), BlockType::Stone);
            }
        }
    }
};

TEST_F(RescueTest, AFallenPlayerLandsOnTheHighestSolidBlockOfItsOwnColumn) {
    struct Case {
        glm::vec3 fallen;
        float height;
    };
    const Case cases[] = {
        {{4.2f, -5.0f, 0.3f}, 5.0f + 1.5f},
        // 5.6 rounds to column 6, 3.4 to 3: under the high block.
        {{5.6f, -0.1f, 3.4f}, 9.0f + 1.5f},
        // 4.6 rounds to column 5, truncation would have found column 4.
        {{4.6f, -2.0f, 2.7f}, 5.0f + 1.5f},
        {{6.0f, -1.0f, 2.0f}, 5.0f + 1.5f},  // under water: the stone below it
        // A column with no chunk: the top of the world.
        {{-3.0f, -40.0f, 0.0f}, 10.0f},
        {{3.4f, -1.0f, 0.0f}, 10.0f},  // rounds to column 3 of chunk 0, which is missing
    };
    for (const Case& c : cases) {
        const glm::vec3 rescued =
            Delvemark::RescuePosition(*manager, c.fallen, settings.totalWorldHeight);
        // Rounding serves to pick the column; the player keeps its own x and z. It lands 1.5 above
        // the block's index, or at the world's height with nothing added when no ground is found.
        EXPECT_EQ(rescued, glm::vec3(c.fallen.x, c.height, c.fallen.z))
            << c.fallen.x << "," << c.fallen.z;
    }
}

TEST_F(RescueTest, ThePlayerIsRescuedWithinTheFrameItFallsOutWithoutItsFallSpeed) {
    SpawnAndTakeControl();
    // Placement has already counted a teleport, so the test compares with the count so far.
    const int teleports = motor->teleports;
    // Below height 0 in column (4, 0), whose top stone is at 5: 5 + 1.5 gives the 6.5 expected.
    player->transform().SetPosition({4.2f, -0.5f, 0.3f});
    RunFrames(1);
    EXPECT_EQ(player->Position(), glm::vec3(4.2f, 6.5f, 0.3f));
    // The fake has no fall speed to lose; what is checked is that the motor gets told once, which
    // is where a real one can drop it.
    EXPECT_EQ(motor->teleports, teleports + 1);
}

TEST_F(PlayerRulesTest, ALadderInThePlayersCellOrBesideItLetsThePlayerClimbHigher) {
    std::shared_ptr<Chunk> chunk = GeneratedChunk(Index(1, 0, 1));
    struct Case {
        Index ladder;
        bool climbs;
    };
    // The player (without a capsule: its position is its feet) at
    // (6.3, 2.4, 5.6): block (6, 2, 6), local (2, 2, 2).
    const Case cases[] = {
        {Index(1, 2, 2), true},  {Index(3, 2, 2), true},  {Index(2, 2, 3), true},
        {Index(2, 2, 1), true},  {Index(2, 2, 2), true},   // its own cell
        {Index(3, 2, 3), false},                           // diagonal
        {Index(2, 3, 2), false}, {Index(1, 3, 2), false},  // above, and a row too high
    };
    for (const Case& c : cases) {
        chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(c.ladder.x, c.ladder.y, c.ladder.z),
                                  BlockType::WoodenLadder);
        player->transform().SetPosition({6.3f, 2.4f, 5.6f});
        EXPECT_EQ(player->CanClimbHigher(), c.climbs) << c.ladder.ToString();
        // Takes the ladder away again, since one left behind would let the player climb in the
        // later cases that expect false.
        chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(c.ladder.x, c.ladder.y, c.ladder.z),
                                  BlockType::Air);
    }
    player->transform().SetPosition({-20.0f, 2.0f, 0.0f});  // no chunk
    EXPECT_FALSE(player->CanClimbHigher());
}

TEST_F(PlayerRulesTest, TheHeldBlockIsDrawnAndAToolWithoutAModelIsHeldWithoutOne) {
    Engine::GameObject& held = Engine::GameObject::Create("Held Block");
    auto& renderer = held.AddComponent<Delvemark::BlockRenderer>(*manager, database);
    player->currentBlockVisuals = &renderer;
    RunFrames(1);
    EXPECT_FALSE(held.activeSelf());  // an empty hand

    Delvemark::ItemData planks;
    planks.type = Delvemark::Enums::ItemType::Block;
    planks.blockType = BlockType::StoneBrick;
    planks.count = 3;
    Delvemark::ToolManager tools;
    // No frame runs before the checks, so SetCurrentTool itself must show the object and build its
    // mesh.
    player->SetCurrentTool(tools.GetTool(&planks), &planks);
    EXPECT_EQ(player->CurrentToolType(), Delvemark::ToolType::Block);
    EXPECT_TRUE(held.activeSelf());
    EXPECT_EQ(renderer.blockType, BlockType::StoneBrick);
    EXPECT_FALSE(renderer.mesh.positions.empty());
    EXPECT_EQ(&player->CurrentAnimation(), &player->blockAnimation);

    Delvemark::ItemData pickaxe;
    pickaxe.type = Delvemark::Enums::ItemType::IronPickaxe;
    Engine::LogCapture log;
    // The missing model is reported but does not stop the change: the tool's type and animation
    // switch, and the block held before is hidden.
    player->SetCurrentTool(tools.GetTool(&pickaxe), &pickaxe);
    EXPECT_EQ(player->CurrentToolType(), Delvemark::ToolType::Pickaxe);
    EXPECT_FALSE(held.activeSelf());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Missing model for tool: Pickaxe"));
    EXPECT_EQ(&player->CurrentAnimation(), &player->toolAnimation);
}

TEST_F(PlayerRulesTest, SwingingAHeldToolCostsFullnessOncePerPress) {
    SpawnAndTakeControl();
    player->stats.lastTimePlayerAte = -100.0f;
    Delvemark::ItemData axe;
    axe.type = Delvemark::Enums::ItemType::StoneAxe;
    Delvemark::ToolManager tools;
    {
        // Choosing a tool without a model logs an error, as in the test above; capturing it keeps
        // it out of this test's output.
        Engine::LogCapture quiet;
        player->SetCurrentTool(tools.GetTool(&axe), &axe);
    }
    const float before = player->stats.hunger;
    // The charge belongs to the press, not to the swing: 8 frames with the button down cost the
    // same as a single click.
    SetButtonNextFrame(0, true);
    RunFrames(8);  // held for 2 s: the swing repeats, charged once
    SetButtonNextFrame(0, false);
    RunFrames(1);
    const float swing = Delvemark::FoodManager::Current().toolSwingingDecrease;
    EXPECT_FLOAT_EQ(player->stats.hunger, before + swing);
    EXPECT_TRUE(player->toolAnimation.enabled);
}

TEST_F(PlayerRulesTest, TheDebugKeysChangeTheTopSpeed) {
    SpawnAndTakeControl();
    Engine::LogCapture log;
    // Held for one frame, the key adds one step to the fake motor's starting speed: 3 + 1 = 4.
    SetKeyNextFrame(Engine::KeyCode::KeypadPlus, true);
    RunFrames(1);
    EXPECT_EQ(motor->maxForwardSpeed, 4.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "New Max Speed: 4"));
}

}  // namespace
