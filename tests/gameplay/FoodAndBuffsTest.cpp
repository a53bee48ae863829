/*
 * Drives eating and timed buffs on a player body that carries a real FoodManager and BuffManager.
 * The fixture fills both managers and the item database from the game's content, then publishes
 * the managers through their Instance pointers. Tests feed the player or apply a buff, move time
 * on by calling Tick by hand, and read the result from the player, its stats or its motor.
 * BuffType values serve as indices into buffBaseValues, so a test can swap a record there to set
 * up a special case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.h"
#include "content/FoodCatalogue.h"
#include "content/ItemCatalogue.h"
#include "engine/Log.h"
#include "gameplay/BuffManager.h"
#include "gameplay/FoodManager.h"
#include "items/ItemDatabase.h"

namespace PlayerTests {
namespace {

using Delvemark::Buff;
using Delvemark::BuffGroup;
using Delvemark::BuffManager;
using Delvemark::BuffType;
using Delvemark::Food;
using Delvemark::FoodManager;
using Delvemark::FoodType;
using Delvemark::ItemData;
using Delvemark::Enums::ItemType;

class FoodAndBuffsTest : public PlayerFixture {
protected:
    FoodAndBuffsTest() {
        food = &body->AddComponent<FoodManager>();
        buffs = &body->AddComponent<BuffManager>();
        Delvemark::Content::ConfigureFood(*food, *buffs);
        buffs->player = player;
        FoodManager::Instance = food;
        BuffManager::Instance = buffs;
        Delvemark::Content::FillItemDatabase(items);
    }
    // Runs before the base fixture is destroyed, so the static pointers are cleared while the
    // components still exist and no later test can reach them.
    ~FoodAndBuffsTest() override {
        FoodManager::Instance = nullptr;
        BuffManager::Instance = nullptr;
    }
    // The group comes from the database entry at the type's numeric value, so the items must be
    // filled first. A count of 0 is passed through as it is.
    ItemData Stack(ItemType type, int32_t count) const {
        ItemData item;
        item.type = type;
        item.group = items.items[static_cast<size_t>(type)].group;
        item.count = count;
        return item;
    }

    FoodManager* food = nullptr;
    BuffManager* buffs = nullptr;
    Delvemark::ItemDatabase items;
};

TEST_F(FoodAndBuffsTest, EatingFillsAndTheGracePeriodNeverShrinks) {
    player->stats.hunger = 5.0f;
    player->Eat(Food(FoodType::Meat, 8.0f, 30.0f));
    EXPECT_FLOAT_EQ(player->stats.hunger, 13.0f);
    EXPECT_FLOAT_EQ(player->stats.timeWithoutHungerIncreasing, 30.0f);
    // 13 + 10 would be 23, which is cut to 20. This food's grace of 5 is shorter than the 30 still
    // standing, so the longer one stays.
    player->Eat(Food(FoodType::Fruits, 10.0f, 5.0f));
    EXPECT_FLOAT_EQ(player->stats.hunger, 20.0f);  // full at maxHunger
    EXPECT_FLOAT_EQ(player->stats.timeWithoutHungerIncreasing, 30.0f);
}

TEST_F(FoodAndBuffsTest, OnlyFoodIsEatenAndTheStackLosesOne) {
    struct Case {
        ItemType type;
        bool eaten;
    };
    const Case cases[] = {{ItemType::Apple, true},
                          {ItemType::Steak, true},
                          {ItemType::StoneAxe, false},
                          {ItemType::Bucket, false}};
    for (const Case& c : cases) {
        // Starting from 0, any hunger above it can only come from this case's item.
        player->stats.hunger = 0.0f;
        ItemData stack = Stack(c.type, 3);
        EXPECT_EQ(player->ConsumeItem(stack), c.eaten) << static_cast<int>(c.type);
        EXPECT_EQ(stack.count, c.eaten ? 2 : 3);
        EXPECT_EQ(player->stats.hunger > 0.0f, c.eaten);
    }
    // The right type is not enough: an empty stack is refused.
    ItemData none = Stack(ItemType::Apple, 0);
    EXPECT_FALSE(player->ConsumeItem(none));
}

// Each group changes its value while active and puts it back to 1 when the
// buff runs out.
TEST_F(FoodAndBuffsTest, EachBuffChangesItsValueUntilItExpires) {
    buffs->buffBaseValues.push_back(
        Buff(BuffGroup::SpeedBuffs, "Quick", "Walks faster", 1.4f, 10.0f));
    // The pushed record is reached as 3 only while the content supplies exactly three records
    // before it.
    const auto speed = static_cast<BuffType>(3);
    struct Case {
        BuffType type;
        float value;
        std::function<float()> read;
    };
    const Case cases[] = {
        {BuffType::DoubleStrength, 2.0f, [&] { return player->strengthMultiplier; }},
        {BuffType::MinorWaterBreathing, 2.0f,
         [&] { return player->stats.underWaterBreathingMultiplier; }},
        {BuffType::BaseSuperJump, 1.5f, [&] { return motor->jumpMultiplier; }},
        {speed, 1.4f, [&] { return motor->speedMultiplier; }},
    };
    for (const Case& c : cases) {
        buffs->ApplyBuff(c.type);
        EXPECT_FLOAT_EQ(c.read(), c.value);
        const float duration = buffs->buffBaseValues[static_cast<size_t>(c.type)].duration;
        // For the 10 second buff this ticks 9.5 and then 1.0, ending at -0.5. It overshoots on
        // purpose, since a buff with exactly zero left is still active.
        buffs->Tick(duration - 0.5f);
        EXPECT_FLOAT_EQ(c.read(), c.value);
        buffs->Tick(1.0f);
        EXPECT_FLOAT_EQ(c.read(), 1.0f);
        EXPECT_TRUE(buffs->activeBuffs.empty());
    }
}

TEST_F(FoodAndBuffsTest, ABreathingBuffDoublesTheAirBar) {
    player->stats.baseUnderwaterBreathTime = 30.0f;
    buffs->ApplyBuff(BuffType::MinorWaterBreathing);
    EXPECT_FLOAT_EQ(player->stats.BreathTime(), 60.0f);
    EXPECT_FLOAT_EQ(player->stats.bars.airSeconds, 60.0f);
    // Must outlast the buff. The bar then falls from 30 * 2 = 60 back to 30 with no further call.
    buffs->Tick(61.0f);
    EXPECT_FLOAT_EQ(player->stats.bars.airSeconds, 30.0f);
}

TEST_F(FoodAndBuffsTest, EatingTwiceRefreshesWithoutStacking) {
    ItemData steak = Stack(ItemType::Steak, 2);
    player->ConsumeItem(steak);
    buffs->Tick(20.0f);
    player->ConsumeItem(steak);
    // Still 2 and not 4, and the time below is back at 30 instead of being added to what was left.
    EXPECT_FLOAT_EQ(player->strengthMultiplier, 2.0f);
    ASSERT_EQ(buffs->activeBuffs.size(), 1u);
    EXPECT_FLOAT_EQ(buffs->activeBuffs[0]->currentTime, 30.0f);
}

TEST_F(FoodAndBuffsTest, ASecondBuffOfAGroupKeepsTheFirstOnesValue) {
    // Puts a second record into the strength group, so two different buff types now compete for
    // one value.
    buffs->buffBaseValues[static_cast<size_t>(BuffType::BaseSuperJump)] =
        Buff(BuffGroup::StrengthBuffs, "Triple", "", 3.0f, 5.0f);
    buffs->ApplyBuff(BuffType::DoubleStrength);
    buffs->ApplyBuff(BuffType::BaseSuperJump);
    EXPECT_FLOAT_EQ(player->strengthMultiplier, 2.0f);
    ASSERT_EQ(buffs->activeBuffs.size(), 1u);
    // The later record takes the group's single place and its clock, while the multiplier stays at
    // the 2 set by the first.
    EXPECT_EQ(buffs->activeBuffs[0]->name, "Triple");
    buffs->Tick(5.5f);  // the second record's time runs out
    EXPECT_FLOAT_EQ(player->strengthMultiplier, 1.0f);
}

TEST_F(FoodAndBuffsTest, ABuffAtExactlyZeroEndsAFrameLater) {
    buffs->buffBaseValues[0] = Buff(BuffGroup::StrengthBuffs, "Short", "", 2.0f, 1.0f);
    buffs->ApplyBuff(BuffType::MinorWaterBreathing);
    // Halves are exact in a float, so 1.0 - 0.5 - 0.5 leaves exactly zero, and only the next tick
    // takes it below.
    buffs->Tick(0.5f);
    buffs->Tick(0.5f);
    EXPECT_EQ(buffs->activeBuffs.size(), 1u);
    buffs->Tick(0.01f);
    EXPECT_TRUE(buffs->activeBuffs.empty());
}

TEST_F(FoodAndBuffsTest, ABuffWithoutAGroupIsRefused) {
    // MinorWaterBreathing reads slot 0, so applying it meets this record without a group.
    buffs->buffBaseValues[0] = Buff(BuffGroup::None);
    Engine::LogCapture log;
    buffs->ApplyBuff(BuffType::MinorWaterBreathing);
    EXPECT_TRUE(buffs->activeBuffs.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Your buff has not been coded"));
}

}  // namespace
}  // namespace PlayerTests
