/*
 * Checks how the text of a play script becomes a list of steps, without running a game. The parser
 * takes the text and a flag telling whether there is a window, and gives back steps or an error
 * with its line and message. A step keeps its words in different fields by kind: numbers, an
 * action, a key, or a path with a target. The error is therefore checked before the steps are, and
 * the number of steps before they are indexed. The last test checks the table of player actions
 * that "hold" and "press" look their names up in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "gameplay/PlayerActions.h"

namespace {

using Delvemark::App::ParsePlayScript;
using Delvemark::App::PlayScript;
using Delvemark::App::ScriptVerb;

// The text mixes in what hand-written files contain: a leading tab, a Windows line end, a comment
// after a step and a last line without a line end.
TEST(PlayScriptTest, EveryStepReadsItsWordsAndCommentsAndBlankLinesAreSkipped) {
    // The flag at the end says there is a window, which "screenshot" needs.
    const PlayScript script = ParsePlayScript(
        "# walk and look\n"
        "wait 1.5\n"
        "\n"
        "look 30 -90   # down a little, to the left\n"
        "turn -5 12.5\n"
        "\thold forward 10\r\n"
        "press jump\n"
        "hold hit 0.5\n"
        "teleport 1 -2.5 300\n"
        "report\n"
        "screenshot out/a.png\n"
        "quit",
        true);
    // The message reads the error only when there is one, as the streamed part is not evaluated
    // when the check passes.
    ASSERT_FALSE(script.error) << script.error->line << ": " << script.error->message;
    struct Expected {
        ScriptVerb verb;
        int line;
        std::vector<float> numbers;
        const char* action;
    };
    const std::vector<Expected> expected = {
        {ScriptVerb::Wait, 2, {1.5f}, nullptr},
        {ScriptVerb::Look, 4, {30.0f, -90.0f}, nullptr},
        {ScriptVerb::Turn, 5, {-5.0f, 12.5f}, nullptr},
        {ScriptVerb::Hold, 6, {10.0f}, "forward"},
        {ScriptVerb::Press, 7, {}, "jump"},
        {ScriptVerb::Hold, 8, {0.5f}, "hit"},
        {ScriptVerb::Teleport, 9, {1.0f, -2.5f, 300.0f}, nullptr},
        {ScriptVerb::Report, 10, {}, nullptr},
        {ScriptVerb::Screenshot, 11, {}, nullptr},
        {ScriptVerb::Quit, 12, {}, nullptr},
    };
    ASSERT_EQ(script.steps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(script.steps[i].verb, expected[i].verb);
        EXPECT_EQ(script.steps[i].line, expected[i].line);
        EXPECT_EQ(script.steps[i].numbers, expected[i].numbers);
        // A null action in the table means that it is not checked, not that the step must have
        // none.
        if (expected[i].action != nullptr) {
            ASSERT_NE(script.steps[i].action, nullptr);
            EXPECT_EQ(script.steps[i].action->name, expected[i].action);
        }
    }
    // Step 8 is the screenshot. Its file name is kept as text, which is why its numbers are empty
    // above.
    EXPECT_EQ(script.steps[8].path, "out/a.png");
    // The hit is the left mouse button, the jump the space bar.
    EXPECT_EQ(script.steps[5].action->mouseButton, 0);
    EXPECT_EQ(script.steps[4].action->key, Engine::KeyCode::Space);
}

// These steps parse without a window. The item's name goes into the path and its count into the
// numbers, so "give StonePickaxe 1" fills both.
TEST(PlayScriptTest, TheHandsStepsReadTheirSecondsSlotsAndItems) {
    const PlayScript script = ParsePlayScript(
        "give StonePickaxe 1\nselect 2\ndig 1.25\nplace\nface animal\nattack\n", false);
    ASSERT_FALSE(script.error) << script.error->line << ": " << script.error->message;
    ASSERT_EQ(script.steps.size(), 6u);
    EXPECT_EQ(script.steps[0].verb, ScriptVerb::Give);
    EXPECT_EQ(script.steps[0].path, "StonePickaxe");
    EXPECT_EQ(script.steps[0].numbers, std::vector<float>{1.0f});
    EXPECT_EQ(script.steps[1].verb, ScriptVerb::Select);
    EXPECT_EQ(script.steps[1].numbers, std::vector<float>{2.0f});
    EXPECT_EQ(script.steps[2].verb, ScriptVerb::Dig);
    EXPECT_EQ(script.steps[2].numbers, std::vector<float>{1.25f});
    EXPECT_EQ(script.steps[3].verb, ScriptVerb::Place);
    EXPECT_EQ(script.steps[4].verb, ScriptVerb::Face);
    EXPECT_EQ(script.steps[5].verb, ScriptVerb::Attack);
}

TEST(PlayScriptTest, TheFirstLineThatIsNoStepStopsTheReadingWithItsNumber) {
    struct Case {
        const char* text;
        bool windowed;
        int line;
        // A part of the message is enough, so the wording around it may change.
        const char* reason;
    };
    // Some cases look valid at first sight. "nan" is refused although common number parsers accept
    // it, "3x" because text is left over after the number, and "Wait" because case counts. "select
    // 0" and "give Dirt 99999" are whole numbers but out of range, and share the message for words
    // that are none.
    const Case cases[] = {
        {"wait 1\njump 3\nquit", false, 2, "unknown step \"jump\""},
        {"wait\n", false, 1, "wait takes 1 value"},
        {"wait 1 2\n", false, 1, "wait takes 1 value"},
        {"report now\n", false, 1, "report takes nothing"},
        {"wait -1\n", false, 1, "not a duration"},
        {"wait 99999\n", false, 1, "not a duration"},
        {"\n\nwait soon\n", false, 3, "\"soon\" is not a number"},
        {"look 10\n", false, 1, "look takes 2 values"},
        {"turn 1 nan\n", false, 1, "\"nan\" is not a number"},
        {"teleport 1 2 3x\n", false, 1, "\"3x\" is not a number"},
        {"hold sprint 2\n", false, 1, "there is no action \"sprint\""},
        {"press\n", false, 1, "press takes 1 value"},
        {"screenshot a.png\n", false, 1, "needs a window"},
        {"Wait 1\n", false, 1, "unknown step \"Wait\""},
        {"dig\n", false, 1, "dig takes 1 value"},
        {"place 2\n", false, 1, "place takes nothing"},
        {"face\n", false, 1, "face takes 1 value"},
        {"face tree\n", false, 1, "there is no \"tree\" to face"},
        {"select 0\n", false, 1, "\"0\" is not a whole number"},
        {"select 1.5\n", false, 1, "\"1.5\" is not a whole number"},
        {"give Dirt\n", false, 1, "give takes 2 values"},
        {"give Dirt 99999\n", false, 1, "\"99999\" is not a whole number"},
        {"click\n", false, 1, "click takes 1 value"},
        {"drag A\n", false, 1, "drag takes"},
        {"drag A B left\n", false, 1, "\"left\" is not \"right\""},
        {"key Esc\n", false, 1, "there is no key \"Esc\""},
        {"type\n", false, 1, "type needs something after it"},
        {"await lunch\n", false, 1, "await waits for \"world\" or \"menu\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PlayScript script = ParsePlayScript(c.text, c.windowed);
        // Must be fatal, as the next lines read the error. It also ends the loop, so the cases
        // after a failing one do not run.
        ASSERT_TRUE(script.error);
        EXPECT_EQ(script.error->line, c.line);
        EXPECT_NE(script.error->message.find(c.reason), std::string::npos) << script.error->message;
    }
    // A script without steps is valid, whether it is empty or holds just a comment.
    EXPECT_FALSE(ParsePlayScript("", false).error);
    EXPECT_TRUE(ParsePlayScript("   # nothing but a comment", false).steps.empty());
}

// Words that name things on the screen are kept as text, with no check here that such an element
// exists. "drag" uses both path and target, and an optional third word picks the right button.
TEST(PlayScriptTest, TheScreenStepsNameElementsKeysAndText) {
    const PlayScript script = ParsePlayScript(
        "open inventory\n"
        "click MainMenu/Panel/NewWorld\n"
        "drag Cell0 Cell4 right\n"
        "drag Cell0 Cell4\n"
        "type  Castle of  Stone \n"
        "key Escape\n"
        "await world  # until the player is in\n",
        false);
    ASSERT_FALSE(script.error) << script.error->message;
    ASSERT_EQ(script.steps.size(), 7u);
    EXPECT_EQ(script.steps[0].verb, ScriptVerb::Open);
    EXPECT_EQ(script.steps[0].path, "inventory");
    EXPECT_EQ(script.steps[1].path, "MainMenu/Panel/NewWorld");
    EXPECT_EQ(script.steps[2].path, "Cell0");
    EXPECT_EQ(script.steps[2].target, "Cell4");
    EXPECT_TRUE(script.steps[2].rightButton);
    EXPECT_FALSE(script.steps[3].rightButton);
    // The two spaces before the text and the one after it are dropped, while the two before
    // "Stone" stay.
    EXPECT_EQ(script.steps[4].path, "Castle of  Stone")
        << "the rest of the line, inner spaces kept";
    EXPECT_EQ(script.steps[5].key, Engine::KeyCode::Escape);
    EXPECT_EQ(script.steps[6].verb, ScriptVerb::Await);
    // The comment after the step is cut off together with the spaces before it.
    EXPECT_EQ(script.steps[6].path, "world");
}

TEST(PlayScriptTest, EveryBoundActionHasAKeyOrAButtonAndAUniqueName) {
    for (const Delvemark::PlayerAction& action : Delvemark::PlayerActions()) {
        SCOPED_TRACE(std::string(action.name));
        // True when exactly one of the two is bound. Both sides are equal, and the check fails,
        // when an action has a key and a button or has neither.
        EXPECT_NE(action.key == Engine::KeyCode::None, action.mouseButton < 0);
        // Compares addresses, not contents. If two actions shared a name, the lookup could return
        // only one of them and the check would fail for the other. It also needs the table to stay
        // in one place between calls.
        EXPECT_EQ(Delvemark::FindPlayerAction(action.name), &action);
        EXPECT_FALSE(action.meaning.empty());
    }
}

}  // namespace
