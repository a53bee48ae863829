#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSceneOpening.h"
#include "persistence/FakeSlotServices.h"

// The game scene reads its slot from the preference: it is written and saved,
// and the game scene is asked for.
TEST(GameSceneOpeningTest, TheSlotIsSavedForTheGameSceneBeforeItLoads) {
    FakePreferences preferences;
    RecordingSceneLoader scenes;
    preferences.values["CurrentSaveFile"] = 0;
    Delvemark::App::OpenGameScene(2, preferences, scenes);
    EXPECT_EQ(preferences.values.at("CurrentSaveFile"), 2);
    EXPECT_EQ(preferences.saves, 1);
    EXPECT_EQ(scenes.loaded, std::vector<std::string>({Delvemark::App::GameSceneName}));
}
