/*
 * Moves the lighting manager's clock by hand and checks the change of day and night, the sun, the
 * sky and the saved time. The fixture starts the manager on an in-memory store, and Update then
 * takes the seconds to advance. The last test checks the separate curve from light level to
 * brightness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "lighting/LightingManager.h"
#include "support/MapTimeStore.h"

namespace {

using Delvemark::LightingManager;
using DelvemarkTests::MapTimeStore;

struct TimeOfDayTest : ::testing::Test {
    LightingManager lighting;
    MapTimeStore store;

    void SetUp() override {
        // A day of 100 s and a night of 50 s keep the sums simple, and the constant curve makes
        // daytime brightness 1 at whatever hour a test reads it.
        lighting.dayTimeDuration = 100.0f;
        lighting.nightTimeDuration = 50.0f;
        lighting.minimumLight = 0.25f;
        lighting.dayTimeIntensityCurve = [](float) { return 1.0f; };
        lighting.Start(&store, {0.4f, 0.6f, 0.8f, 1.0f});
    }
};

TEST_F(TimeOfDayTest, FullDayShowsTheSceneSkyAndFullBrightness) {
    lighting.Update(50.0f);
    EXPECT_TRUE(lighting.isDayTime);
    EXPECT_FLOAT_EQ(lighting.SunIntensity(), 1.0f);
    EXPECT_FLOAT_EQ(lighting.TimeOfDay(), 1.0f);
    EXPECT_FLOAT_EQ(lighting.SkyColour().y, 0.6f);
    // Halfway through the day the sun stands halfway between its angles.
    EXPECT_FLOAT_EQ(lighting.SunRotation().x, 90.0f);
    EXPECT_FLOAT_EQ(lighting.SunRotation().z, 15.0f);
}

TEST_F(TimeOfDayTest, DayTurnsToNightAndBack) {
    // The day ends at 100 s and the extra second carries over into the night. With 1 s and then 49
    // s more the night reaches 51 s, past its 50, and day returns.
    lighting.Update(101.0f);
    EXPECT_FALSE(lighting.isDayTime);
    EXPECT_FLOAT_EQ(lighting.startingTime, 1.0f);
    lighting.Update(1.0f);
    EXPECT_FLOAT_EQ(lighting.SunIntensity(), 0.25f);
    EXPECT_FLOAT_EQ(lighting.TimeOfDay(), 0.25f);
    // The sky colour is scaled by the night's brightness: 0.4 * 0.25 = 0.1.
    EXPECT_FLOAT_EQ(lighting.SkyColour().x, 0.1f);
    lighting.Update(49.0f);
    EXPECT_TRUE(lighting.isDayTime);
}

TEST_F(TimeOfDayTest, SunPointsDownWhileItIsUp) {
    lighting.Update(50.0f);
    EXPECT_LT(lighting.SunForward().y, -0.9f);
}

TEST_F(TimeOfDayTest, QuittingAtNightResumesInTheDayWithTheSameElapsedTime) {
    // 130 s is 30 s into the night. Only that number is stored, not the phase, so a reloaded
    // manager takes it as 30 s into the day.
    lighting.Update(130.0f);
    ASSERT_FALSE(lighting.isDayTime);
    lighting.SaveTimeOfDay(store);
    EXPECT_FLOAT_EQ(store.values.at("TimeOfDay"), 30.0f);

    LightingManager reloaded;
    reloaded.dayTimeDuration = 100.0f;
    reloaded.Start(&store);
    EXPECT_TRUE(reloaded.isDayTime);
    EXPECT_FLOAT_EQ(reloaded.startingTime, 30.0f);
}

TEST_F(TimeOfDayTest, UnusableSavedTimesFallBack) {
    struct Case {
        float saved;
        float expected;
        bool warns;
    };
    // Values that are not finite or are negative fall back to 0 with a warning; a large finite
    // time is wrapped by the length of the day without one.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
        {-5.0f, 0.0f, true},
        {std::numeric_limits<float>::infinity(), 0.0f, true},
        {1e9f + 20.0f, std::fmod(1e9f + 20.0f, 100.0f), false},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps earlier warnings out of the count.
        Engine::LogCapture capture;
        store.values["TimeOfDay"] = c.saved;
        LightingManager reloaded;
        reloaded.dayTimeDuration = 100.0f;
        reloaded.Start(&store);
        EXPECT_FLOAT_EQ(reloaded.startingTime, c.expected) << c.saved;
        EXPECT_EQ(capture.Count(Engine::LogLevel::Warning) > 0, c.warns) << c.saved;
    }
}

TEST(LightCurveTest, LightValueToIntensityEasesInAndOut) {
    LightingManager lighting;
    lighting.Initialise();
    // With t = level / 16 the curve is 3t² - 2t³, so level 8 gives 0.75 - 0.25 = 0.5. Levels above
    // 16 stay at 1.
    EXPECT_FLOAT_EQ(Delvemark::LightLevels::LightValueToIntensity(0), 0.0f);
    EXPECT_FLOAT_EQ(Delvemark::LightLevels::LightValueToIntensity(8), 0.5f);
    EXPECT_FLOAT_EQ(Delvemark::LightLevels::LightValueToIntensity(16), 1.0f);
    EXPECT_FLOAT_EQ(Delvemark::LightLevels::LightValueToIntensity(20), 1.0f);
    EXPECT_FLOAT_EQ(Delvemark::LightLevels::LightValueToIntensity(4), 0.15625f);  // 3/16 - 2/64
}

}  // namespace
