/*
 * Checks the logic behind the game's screens without drawing them. The largest part sends keys to
 * the screen manager and compares its state, the hooks it called and the side effects on pointer,
 * player and HUD. The manager and the options screen call each other through hooks set in the
 * fixture, so the order and number of those calls are part of what is tested. The rest covers the
 * limits of the view distance, the seed made from typed text and the rows of the statistics
 * screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "screens/GameSettings.h"
#include "screens/NewWorldDialog.h"
#include "screens/OptionsScreen.h"
#include "screens/ScreenWidgets.h"
#include "screens/Statistics.h"
#include "screens/StatsScreen.h"
#include "screens/UIManager.h"

namespace {

using Delvemark::Screens::OptionsScreen;
using Delvemark::Screens::UIManager;
using State = UIManager::State;

// The game scene's screen state machine with the real options screen; the
// item screens are recorded.
class ScreenStatesTest : public ::testing::Test {
protected:
    ScreenStatesTest() {
        // The stored preferences are shared by the whole process, so they are wiped here and again
        // in the destructor to keep one test's values out of the next.
        Engine::PlayerPrefs::DeleteAll();
        manager = &Engine::GameObject::Create("Screens").AddComponent<UIManager>();
        options = &Engine::GameObject::Create("Options").AddComponent<OptionsScreen>();
        options->inGame = true;
        options->runningViewDistance = [this] { return viewDistance; };
        options->setRunningViewDistance = [this](int32_t range) { viewDistance = range; };
        options->showHud = [this](bool shown) { hudShown = shown; };
        auto& screens = manager->screens;
        screens.showInventory = [this] { Record("inventory"); };
        screens.showCrafting = [this](bool full) { Record(full ? "full crafting" : "crafting"); };
        screens.hideItemScreens = [this] { Record("hide"); };
        screens.saveCurrentChest = [this] { Record("save chest"); };
        screens.closeFurnace = [this] { Record("close furnace"); };
        screens.toggleOptions = [this] { options->Open(); };
        screens.hideOptions = [this] { options->Hide(); };
        screens.playerControl = [this](bool playing) { this->playing = playing; };
        // The frame runs only after all hooks are set, so whatever the components do in it already
        // finds them.
        loop.RunFrame();
    }
    ~ScreenStatesTest() override {
        // The hooks write to members declared after the loop, which are destroyed before it.
        // Shutting down here, in the destructor's body, lets the components go while those members
        // still exist.
        loop.Shutdown();
        Engine::PlayerPrefs::DeleteAll();
    }

    void Record(const char* what) { calls.emplace_back(what); }
    // Puts the manager in a state as the game gets there.
    void Enter(State state) {
        // With no screen open, CloseGUI is what opens the options, the same way Escape does in
        // play.
        if (state == State::Options) {
            manager->CloseGUI();
        } else if (state != State::None) {
            manager->OpenGUI(state);
        }
        // Drops the hook calls made on the way in, so that a case sees only those its own keys
        // cause.
        calls.clear();
    }

    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    UIManager* manager = nullptr;
    OptionsScreen* options = nullptr;
    std::vector<std::string> calls;
    // Plays the part of the running game's view distance, read and written through the options
    // screen's hooks.
    int32_t viewDistance = 8;
    bool hudShown = true;
    bool playing = true;
};

TEST_F(ScreenStatesTest, TheScreenKeysMoveBetweenTheStates) {
    struct Case {
        State from;
        bool escape, q, c;
        State to;
        std::vector<std::string> calls;
    };
    // A row gives the starting state, the keys Escape, Q and C, the state to reach and the exact
    // hook calls in order. Options with Q, for example, closes the options first, which gives the
    // two hides, and then opens the inventory on the same key press. C opens crafting by hiding
    // what is open, then showing the smaller crafting screen and the inventory beside it.
    const Case cases[] = {
        {State::None, true, false, false, State::Options, {}},
        // The options screen closes through CloseGUI once more as it hides.
        {State::Options, true, false, false, State::None, {"hide", "hide"}},
        {State::None, false, true, false, State::Inventory, {"inventory"}},
        {State::Inventory, false, true, false, State::None, {"hide"}},
        {State::Crafting, false, true, false, State::None, {"hide"}},
        {State::ChestInventory, false, true, false, State::None, {"save chest", "hide"}},
        {State::ChestInventory, true, false, false, State::None, {"hide"}},
        {State::Smelting, false, true, false, State::None, {"close furnace", "hide"}},
        {State::Options, false, true, false, State::Inventory, {"hide", "hide", "inventory"}},
        {State::None, false, false, true, State::Crafting, {"hide", "crafting", "inventory"}},
        {State::Inventory, false, false, true, State::Crafting, {"hide", "crafting", "inventory"}},
        {State::Crafting, false, false, true, State::None, {"hide"}},
        // One screen key a frame, Escape first: Escape with Q opens only the options.
        {State::None, true, true, false, State::Options, {}},
        {State::Inventory, true, true, false, State::None, {"hide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << UIManager::StateName(c.from) << " escape " << c.escape
                                        << " q " << c.q << " c " << c.c);
        // All cases share one manager, so the ASSERT after this makes sure the starting state was
        // really reached before the keys are judged.
        Enter(c.from);
        ASSERT_EQ(manager->state, c.from);
        manager->HandleKeys(c.escape, c.q, c.c);
        EXPECT_EQ(manager->state, c.to);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(options->opened, c.to == State::Options);
        // A screen frees the pointer, stops block clicks and freezes the player.
        EXPECT_EQ(manager->clickingDisabled, c.to != State::None);
        EXPECT_EQ(playing, c.to == State::None);
        EXPECT_EQ(Engine::Input::IsCursorLocked(), c.to == State::None);
        EXPECT_EQ(hudShown, c.to != State::Options);
        // Put back by hand rather than through CloseGUI, which would open the options when no
        // screen is open. The options' own flag has to go back together with the state, or the two
        // would disagree in the next case.
        manager->state = State::None;
        options->opened = false;
        hudShown = true;
    }
}

// Hiding the options screen closes the screens through CloseGUI, which
// hides the options screen once more: that call must find it closed, or the
// two call each other until the stack runs out.
TEST_F(ScreenStatesTest, ClosingTheOptionsScreenReturnsToPlayOnce) {
    manager->HandleKeys(true, false, false);
    ASSERT_TRUE(options->opened);
    int closes = 0;
    // Takes the place of the recording hook, so closings are counted here and do not appear in the
    // list of calls.
    manager->screens.hideItemScreens = [&closes] { closes++; };
    manager->HandleKeys(true, false, false);
    EXPECT_FALSE(options->opened);
    EXPECT_EQ(manager->state, State::None);
    EXPECT_EQ(closes, 2) << "the Escape, and the options screen's own CloseGUI";
    EXPECT_TRUE(hudShown);
}

TEST_F(ScreenStatesTest, MovingWithAnItemScreenOpenClosesItButNotThePause) {
    manager->OpenGUI(State::Inventory);
    manager->PlayerMoved();
    EXPECT_EQ(manager->state, State::None);
    // The state is None at this point, so this call opens the options, which moving must then
    // leave open.
    manager->CloseGUI();
    manager->PlayerMoved();
    EXPECT_EQ(manager->state, State::Options);
}

TEST_F(ScreenStatesTest, TheViewDistanceStaysInTheRangeOffered) {
    struct Case {
        bool inGame;
        int32_t start;
        bool plus;
        int32_t expected;
    };
    // In the game the range is 2 to 30, in the menu 2 to 20. A step at a limit changes nothing, as
    // with 30 and plus. A menu value already above the limit still goes down by one, 25 to 24, and
    // is not pulled to 20.
    const Case cases[] = {
        {true, 30, true, 30},  {true, 29, true, 30},  {true, 2, false, 2},  {true, 8, false, 7},
        {false, 20, true, 20}, {false, 19, true, 20}, {false, 2, false, 2}, {false, 25, false, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.inGame ? "game " : "menu ") << c.start);
        options->inGame = c.inGame;
        // Both places the distance can come from get the same start, so a case need not know which
        // one its mode reads.
        viewDistance = c.start;
        options->maxSpawnRange = c.start;
        if (c.plus) {
            options->PlusChunkDistance();
        } else {
            options->MinusChunkDistance();
        }
        EXPECT_EQ(options->ShownViewDistance(), c.expected);
        // The menu stores each change at once; the game when the video options close.
        const int32_t stored = Engine::PlayerPrefs::GetInt("DelvemarkChunkRange", -1);
        // -1 is the default given to GetInt and means that nothing was stored. In the menu, 19 and
        // plus stores 20, while 20 and plus changes nothing and so stores nothing.
        EXPECT_EQ(stored, c.inGame ? -1 : (c.expected != c.start ? c.expected : -1));
        // Without this, a value stored by one case would be found by a later one that expects
        // none.
        Engine::PlayerPrefs::DeleteAll();
    }
    options->inGame = true;
    viewDistance = 12;
    options->HideVideoOptions();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("DelvemarkChunkRange", -1), 12);
}

TEST(GameSettingsTest, AStoredViewDistanceIsPulledIntoTheOfferedRange) {
    // Values inside 2 to 30 pass unchanged; others go to the nearer limit, so 31 gives 30 and -7
    // gives 2.
    const std::pair<int32_t, int32_t> cases[] = {
        {8, 8}, {2, 2}, {30, 30}, {31, 30}, {500, 30}, {1, 2}, {0, 2}, {-7, 2},
    };
    for (const auto& [stored, usable] : cases) {
        EXPECT_EQ(Delvemark::Screens::UsableViewDistance(stored), usable) << stored;
    }
}

TEST(GameSettingsTest, ASeedIsANumberOrTheTextsOwnHash) {
    using Delvemark::Screens::NewWorldDialog;
    EXPECT_EQ(NewWorldDialog::SeedFromText("4242"), 4242);
    EXPECT_EQ(NewWorldDialog::SeedFromText(" -17 "), -17);
    // Empty or blank text gives no seed at all, which the caller can tell apart from the seed 0.
    EXPECT_EQ(NewWorldDialog::SeedFromText(""), std::nullopt);
    EXPECT_EQ(NewWorldDialog::SeedFromText("   "), std::nullopt);
    // The same text must give the same seed each time, or typing a word again would not bring back
    // the same world.
    EXPECT_EQ(NewWorldDialog::SeedFromText("castle"), NewWorldDialog::SeedFromText("castle"));
    EXPECT_NE(NewWorldDialog::SeedFromText("castle"), NewWorldDialog::SeedFromText("castles"));
    // Too large for a seed: hashed like any other text.
    EXPECT_TRUE(NewWorldDialog::SeedFromText("99999999999").has_value());
}

TEST(StatsScreenTest, TheScreenShowsEveryCounterThenOtherRows) {
    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    auto& stats =
        Engine::GameObject::Create("Stats").AddComponent<Delvemark::Screens::StatsScreen>();
    loop.RunFrame();
    // The counters are static and outlast this test, hence the Reset at its end.
    Delvemark::Screens::Statistics::blocksDug = 7;
    stats.Show();
    stats.Show();
    // Rows added to the old ones would make 48. It is an ASSERT because the checks below index up
    // to row 23.
    ASSERT_EQ(stats.Rows().size(), 24u) << "a second showing builds the rows afresh";
    using Delvemark::Screens::Widgets::TextOf;
    EXPECT_EQ(TextOf(*stats.Rows()[1]->title), "Blocks Shovelled");
    EXPECT_EQ(TextOf(*stats.Rows()[1]->count), "7");
    EXPECT_EQ(TextOf(*stats.Rows()[9]->title), "Food Items Eaten");
    EXPECT_EQ(TextOf(*stats.Rows()[23]->title), "Other Stats");
    // The delay grows with the row's index: row 3 waits 0.09 seconds.
    EXPECT_FLOAT_EQ(stats.Rows()[3]->transition.startDelay, 3 * 0.03f);
    stats.Hide();
    EXPECT_TRUE(stats.Rows().empty());
    Delvemark::Screens::Statistics::Reset();
    loop.Shutdown();
}

}  // namespace
