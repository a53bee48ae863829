#include <gtest/gtest.h>

#include "engine/Log.h"
#include "persistence/SaveFileText.h"

namespace {

using Delvemark::SaveFileText;
using Delvemark::SaveStoreMaps;
using Engine::LogCapture;
using Engine::LogLevel;

TEST(SaveFileTextTest, ReadsTheThreeSectionsAndSplitsAtTheLastComma) {
    SaveStoreMaps maps;
    // The last comma splits the line, so c,x,y gives the key c,x and the value y. A key may
    // therefore hold commas, but a value may not.
    SaveFileText::Read("I\na,1\nF\nb,0.5\nS\nc,x,y\n", maps, "test");
    EXPECT_EQ(maps.intValues.at("a"), 1);
    EXPECT_EQ(maps.floatValues.at("b"), 0.5f);
    EXPECT_EQ(maps.stringValues.at("c,x"), "y");
    EXPECT_EQ(maps.stringValues.size(), 1u);
}

TEST(SaveFileTextTest, AnEmptyStoreWritesOnlyTheSectionLines) {
    EXPECT_EQ(SaveFileText::Write(SaveStoreMaps{}), "I\nF\nS\n");
}

TEST(SaveFileTextTest, WritesEveryEntryOnItsLine) {
    SaveStoreMaps maps;
    maps.intValues["count"] = -3;
    maps.floatValues["speed"] = 86.0f;
    maps.floatValues["tiny"] = 0.00001f;
    maps.stringValues["name"] = "Home";
    EXPECT_EQ(SaveFileText::Write(maps), "I\ncount,-3\nF\nspeed,86\ntiny,1E-05\nS\nname,Home\n");
}

TEST(SaveFileTextTest, DamagedLinesAreSkippedAndTheRestIsRead) {
    struct Case {
        const char* name;
        const char* text;
        int warnings;
        int ints;
        int floats;
        int strings;
    };
    // The overflowing ints lie one past either end of int32, and 1e99 is beyond the range of a
    // float. Lines ahead of the first section are dropped without a warning, while a lone comma
    // under S is a valid entry with an empty key and value.
    const Case cases[] = {
        {"line without comma", "I\na,1\nbroken\nb,2\n", 1, 2, 0, 0},
        {"int that does not parse", "I\na,one\nb,2\n", 1, 1, 0, 0},
        {"int overflow", "I\na,2147483648\nb,-2147483649\nc,3\n", 2, 1, 0, 0},
        {"float that does not parse", "F\na,0;5\nb,1e99\nc,2.5\n", 2, 0, 1, 0},
        {"lines before the first section", "junk\nx,1\nI\na,1\n", 0, 1, 0, 0},
        {"carriage returns", "I\r\na,1\r\nS\r\ns,text\r\n", 0, 1, 0, 1},
        {"no final line feed", "I\na,1\nS\ns,last", 0, 1, 0, 1},
        {"empty key and value", "S\n,\n", 0, 0, 0, 1},
        {"binary noise", "I\n\x01\x02\xff\nS\n\xfe,\x80\n", 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        SaveStoreMaps maps;
        SaveFileText::Read(c.text, maps, "Save0.sav");
        EXPECT_EQ(capture.Count(LogLevel::Warning), static_cast<size_t>(c.warnings)) << c.name;
        EXPECT_EQ(maps.intValues.size(), static_cast<size_t>(c.ints)) << c.name;
        EXPECT_EQ(maps.floatValues.size(), static_cast<size_t>(c.floats)) << c.name;
        EXPECT_EQ(maps.stringValues.size(), static_cast<size_t>(c.strings)) << c.name;
        if (c.warnings > 0) {
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Save0.sav")) << c.name;
        }
    }
}

TEST(SaveFileTextTest, ARepeatedKeyKeepsItsLastValue) {
    SaveStoreMaps maps;
    SaveFileText::Read("I\na,1\na,2\nF\na,0.5\nI\na,3\n", maps, "test");
    EXPECT_EQ(maps.intValues.at("a"), 3);
    EXPECT_EQ(maps.floatValues.at("a"), 0.5f);
}

TEST(SaveFileTextTest, AFileFullOfBadLinesLogsAFewAndCountsTheRest) {
    std::string text = "I\n";
    for (int i = 0; i < 500; i++) {
        text += "no comma here\n";
    }
    LogCapture capture;
    SaveStoreMaps maps;
    SaveFileText::Read(text, maps, "Save0.sav");
    // Ten bad lines are logged one by one and a single summary stands for the other 490, so 11 is
    // the ceiling.
    EXPECT_LE(capture.Count(LogLevel::Warning), 11u);
    EXPECT_TRUE(capture.Contains("Skipped 490 more lines of save file Save0.sav"));
}

}  // namespace
