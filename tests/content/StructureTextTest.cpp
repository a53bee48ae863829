/*
 * Compiles small structure descriptions written as text and checks both results: the run-length
 * sections of a good text and the message for a bad one. The first test follows one two-layer hut
 * from its characters to exact run lists. The second feeds texts with one mistake each and looks
 * for the line number and wording in the failure string, which CompileStructureText fills when it
 * returns nothing.
 */
#include <gtest/gtest.h>

#include "content/StructureText.h"
#include "world/BlockType.h"
#include "world/Direction.h"

using namespace Delvemark;
using namespace Delvemark::StructureBuilding;

namespace {

// Small enough to work out indices by hand: a step in x adds 1, a step in z adds 4 and a step up
// adds 16.
constexpr TemplateLayout Layout{4, 4};

// Characters in a row run along x, and successive rows of a layer along z. The stones land on 0, 1
// and 5 and the door on 16, so the runs are 2 stone, 3 air (2...4), 1 stone, 10 air (6...15) and 1
// door. They end at the last block: the air after the door gets no run.
TEST(StructureTextTest, LayersBecomeRunsOverTheChunkIndex) {
    const char* text =
        "# two layers on a 2 x 2 floor\n"
        "structure WeirdHut\n"
        "floor 2\n"
        "key S Stone\n"
        "key d WoodenDoor Back\n"
        "layer 0\n"
        "SS\n"
        ".S\n"
        "layer 1\n"
        "d.\n"
        "..\n";
    std::string failure;
    const auto compiled = CompileStructureText(text, Layout, failure);
    ASSERT_TRUE(compiled) << failure;
    EXPECT_EQ(compiled->kind, Structures::WeirdHut);
    EXPECT_EQ(compiled->structure.floorLength, 2);
    // Width 4: (0,0,0)=0, (1,0,0)=1, (1,0,1)=5, door (0,1,0)=16.
    const int32_t air = int32_t(BlockType::Air);
    const int32_t stone = int32_t(BlockType::Stone);
    EXPECT_EQ(compiled->structure.blockSection,
              (std::vector<int32_t>{2, stone, 3, air, 1, stone, 10, air, 1,
                                    int32_t(BlockType::WoodenDoor)}));
    // Blocks without a facing in their key count as Top, air included, so 16 cells pass before the
    // door's Back.
    EXPECT_EQ(compiled->structure.directionSection,
              (std::vector<int32_t>{16, int32_t(Direction::Top), 1, int32_t(Direction::Back)}));
}

// Mistakes found at a line carry its number, counted from 1. The two that concern the text as a
// whole, an unfinished layer and an absent "structure" line, have no number.
TEST(StructureTextTest, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"structure Castle\n", "line 1: \"Castle\" is not a structure kind"},
        {"structure None\n", "line 1: \"None\" is not a structure kind"},
        {"floor 5\n", "line 1: \"floor\" takes a length of 1...4"},
        {"floor 2\nkey S Stones\n", "line 2: \"Stones\" is not a block kind"},
        {"floor 2\nkey S Air\n", "line 2: \"Air\" is not a block kind"},
        {"floor 2\nkey S Stone Top\n", "line 2: \"Top\" is not a facing"},
        {"floor 2\nkey S Stone\nkey S Dirt\n", "line 3: key 'S' is defined twice"},
        {"floor 2\nlayer 1\n", "line 2: expected \"layer 0\""},
        {"layer 0\n", "line 1: \"floor\" must come before the first layer"},
        {"floor 2\nlayer 0\nS.\n", "line 3: character 'S' has no key"},
        {"floor 2\nlayer 0\nS\n", "line 3: a row needs exactly 2 characters"},
        {"floor 1\nlayer 0\n.\nlayer 1\n.\nlayer 2\n.\nlayer 3\n.\nlayer 4\n",
         "line 10: more than 4 layers"},
        {"structure WeirdHut\nfloor 2\nlayer 0\n..\n", "the text ends inside layer 0"},
        {"floor 2\nlayer 0\n..\n..\n", "no \"structure\" line"},
        {"stone\n", "line 1: unknown word \"stone\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        std::string failure;
        EXPECT_FALSE(CompileStructureText(test.text, Layout, failure));
        // A substring search lets the failure text carry more around the expected message.
        EXPECT_NE(failure.find(test.message), std::string::npos) << failure;
    }
}

}  // namespace
