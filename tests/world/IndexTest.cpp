/*
 * Pins down the integer index type that addresses chunks and blocks: its hash key, equality,
 * remainders, neighbour steps, vector conversions and text form, plus a few small records and the
 * height map. Most tests walk a table of inputs and expected results, with limits of the int32
 * range among them. Where a function reports bad input through the log, a capture is opened before
 * the call so that the message can be checked with the returned value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Log.h"
#include "world/Direction.h"
#include "world/HeightMapData.h"
#include "world/Index.h"

namespace {

using Delvemark::ChunkSpawningData;
using Delvemark::Direction;
using Delvemark::HeightMapData;
using Delvemark::Index;
using Delvemark::IndexIntBool;

TEST(IndexTest, HashOfCoordinates) {
    struct Case {
        Index index;
        int64_t expected;
    };
    // 1048576 is 2^20 and 1099511627776 is 2^40, so the key is x ^ (y << 20) ^ (z << 40), with
    // each coordinate sign-extended to 64 bits first.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0},
        {{1, 0, 0}, 1},
        {{0, 1, 0}, 1048576},
        {{0, 0, 1}, 1099511627776LL},
        {{-1, 0, 0}, -1},
        // Sign-extended y fills every bit from 20 up.
        {{0, -1, 0}, static_cast<int64_t>(~uint64_t{0} << 20)},
        {{0, 0, -1}, static_cast<int64_t>(~uint64_t{0} << 40)},
        {{3, 2, 5}, 3 ^ (2LL << 20) ^ (5LL << 40)},
        // z's bits past 63 are discarded; nothing here is undefined.
        {{0, 0, INT32_MIN}, 0},
        {{INT32_MAX, INT32_MAX, INT32_MAX},
         static_cast<int64_t>(0x7FFFFFFFULL ^ (0x7FFFFFFFULL << 20) ^ (0x7FFFFFFFULL << 40))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.index.HashIndex(), c.expected) << c.index.ToString();
    }
}

TEST(IndexTest, HashNeverStaleAfterAChange) {
    Index index(1, 2, 3);
    const int64_t before = index.HashIndex();
    index.SetX(7);
    EXPECT_EQ(index.HashIndex(), Index(7, 2, 3).HashIndex());
    // HashIndex has just been called, yet the field still holds the marker: the key is not stored
    // there. That is why a direct write to a coordinate cannot leave an old key behind.
    EXPECT_EQ(index.hashIndex, Index::HashMarker);
    index.ModifyY(-4);
    EXPECT_EQ(index.HashIndex(), Index(7, -2, 3).HashIndex());
    index.SetZ(30);
    // 30 % 24 gives 6, while 7 and -2 are already within the divisor and keep their values and
    // signs.
    index.Clamp(24);
    EXPECT_EQ(index, Index(7, -2, 6));
    EXPECT_EQ(index.HashIndex(), Index(7, -2, 6).HashIndex());
    EXPECT_NE(index.HashIndex(), before);
    // Even a direct write of a field cannot leave a stale key behind.
    index.x = 0;
    EXPECT_EQ(index.HashIndex(), Index(0, -2, 6).HashIndex());
}

TEST(IndexTest, MarkerAndEquality) {
    const Index fresh(0, 0, 0);
    const Index defaulted;
    EXPECT_EQ(fresh.hashIndex, Index::HashMarker);
    // The default constructor leaves 0 in the field where the coordinate constructor puts the
    // marker, which makes this pair fit for showing that equality ignores it.
    EXPECT_EQ(defaulted.hashIndex, 0);
    // Differ only in the cached field: still equal.
    EXPECT_EQ(fresh, defaulted);
    EXPECT_TRUE(fresh.Equals(defaulted));
    EXPECT_FALSE(fresh != defaulted);
    EXPECT_EQ(Index(1, 2, 3).Clone().hashIndex, Index::HashMarker);
    EXPECT_EQ(Index::Invalid, Index(INT32_MAX, INT32_MAX, INT32_MAX));
}

TEST(IndexTest, RemaindersOfClampAndNegativeClamp) {
    struct Case {
        Index start;
        int32_t maxValue;
        Index clamped;
        Index negativeClamped;
    };
    // Clamp keeps the sign of the dividend: -25 with 24 gives -1. NegativeClamp then adds the
    // divisor to a negative x or z, so -1 becomes 23 and -5 becomes 19, but leaves a negative y
    // alone. A remainder of 0, as from -24, stays 0. INT32_MIN with -1 must give 0, though the
    // plain C++ remainder is undefined there.
    const std::vector<Case> cases = {
        {{-5, 9, 30}, 24, {-5, 9, 6}, {19, 9, 6}},  {{-24, -1, 48}, 24, {0, -1, 0}, {0, -1, 0}},
        {{25, 0, -25}, 24, {1, 0, -1}, {1, 0, 23}}, {{INT32_MIN, 0, 5}, -1, {0, 0, 0}, {0, 0, 0}},
        {{7, 1, -7}, 0, {7, 1, -7}, {7, 1, -7}},  // no divisor: unchanged
    };
    for (const Case& c : cases) {
        Index clamped = c.start;
        clamped.Clamp(c.maxValue);
        EXPECT_EQ(clamped, c.clamped) << c.start.ToString() << " / " << c.maxValue;
        Index negativeClamped = c.start;
        negativeClamped.NegativeClamp(c.maxValue);
        EXPECT_EQ(negativeClamped, c.negativeClamped) << c.start.ToString() << " / " << c.maxValue;
    }
}

TEST(IndexTest, AdjacentIndices) {
    struct Case {
        Direction direction;
        int32_t distance;
        Index expected;
    };
    // A negative distance steps the opposite way: Left by -2 from x = 5 gives 7. The table runs
    // through both the member and the static form, which must agree.
    const std::vector<Case> cases = {
        {Direction::Top, 1, {5, 6, 5}},   {Direction::Bottom, 1, {5, 4, 5}},
        {Direction::Right, 1, {6, 5, 5}}, {Direction::Left, 1, {4, 5, 5}},
        {Direction::Front, 1, {5, 5, 6}}, {Direction::Back, 3, {5, 5, 2}},
        {Direction::Left, -2, {7, 5, 5}},
    };
    const Index centre(5, 5, 5);
    for (const Case& c : cases) {
        EXPECT_EQ(centre.GetAdjacentIndex(c.direction, c.distance), c.expected);
        EXPECT_EQ(Index::GetAdjacentIndex(5, 5, 5, c.direction, c.distance), c.expected);
    }
    EXPECT_EQ(Index::GetAdjacentIndex(centre, Direction::Top), Index(5, 6, 5));
    EXPECT_EQ(centre.GetAdjacentIndex(Direction::Right).hashIndex, Index::HashMarker);
    // At the edge of the int32 range the step wraps instead of overflowing.
    EXPECT_EQ(Index(INT32_MAX, 0, 0).GetAdjacentIndex(Direction::Right), Index(INT32_MIN, 0, 0));
}

TEST(IndexTest, AdjacentIndexOfNoDirectionLogsAndStays) {
    struct Case {
        int32_t direction;
        std::string shown;
    };
    // 6 has the name Last and is logged by it, while values without a name are logged as numbers.
    const std::vector<Case> cases = {{6, "Last"}, {7, "7"}, {-3, "-3"}};
    for (const Case& c : cases) {
        // A capture for each case keeps a message from an earlier one from satisfying the check.
        Engine::LogCapture capture;
        const Index result = Index(1, 2, 3).GetAdjacentIndex(static_cast<Direction>(c.direction));
        EXPECT_EQ(result, Index(1, 2, 3));
        EXPECT_TRUE(
            capture.Contains(Engine::LogLevel::Error,
                             "Failed to find adjacent index for: 1, 2, 3 Direction: " + c.shown));
    }
}

TEST(IndexTest, DirectionOfAnOffset) {
    struct Case {
        int32_t x, y, z;
        Direction expected;
    };
    // The first nonzero axis decides, in the order x, y, z, and its size does not matter: (0, 2,
    // -2) is Top although z is just as large. An offset of zero falls to Front, as a positive z
    // does.
    const std::vector<Case> cases = {
        {1, 1, 1, Direction::Right},   {-1, 5, 5, Direction::Left}, {0, 2, -2, Direction::Top},
        {0, -2, 2, Direction::Bottom}, {0, 0, -1, Direction::Back}, {0, 0, 1, Direction::Front},
        {0, 0, 0, Direction::Front},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Index::GetDirection(c.x, c.y, c.z), c.expected)
            << c.x << "," << c.y << "," << c.z;
    }
}

TEST(IndexTest, ArithmeticAndVectors) {
    // Construction rounds to the nearest integer with halves going to the even neighbour: 0.5
    // gives 0, 1.5 gives 2 and 2.5 gives 2. Values beyond the range saturate, so 1e20 becomes
    // INT32_MAX.
    EXPECT_EQ(Index(glm::vec3(0.5f, 1.5f, -2.5f)), Index(0, 2, -2));
    EXPECT_EQ(Index(glm::vec3(2.5f, 3.5f, -0.5f)), Index(2, 4, 0));
    EXPECT_EQ(Index(glm::vec3(0.51f, -1.49f, 1e20f)), Index(1, -1, INT32_MAX));
    // Arithmetic with a vector does not round like the constructor: it drops the fraction of each
    // component first. So -0.5 adds 0 and 1.9 adds 1. Adding before truncating would turn 3 - 0.5
    // into 2, not the expected 3.
    EXPECT_EQ(Index(3, 3, 3) + glm::vec3(-0.5f, 1.9f, 2.2f), Index(3, 4, 5));
    EXPECT_EQ(Index(3, 3, 3) - glm::vec3(-1.7f, 0.9f, -0.9f), Index(4, 3, 3));
    EXPECT_EQ(Index(1, 2, 3) + Index(-4, 5, 6), Index(-3, 7, 9));
    EXPECT_EQ(Index(1, 2, 3) - Index(-4, 5, 6), Index(5, -3, -3));
    EXPECT_EQ((Index(1, 2, 3) + Index(1, 1, 1)).hashIndex, Index::HashMarker);
    // Subtraction wraps at the int32 limit, as the neighbour step does.
    EXPECT_EQ(Index(INT32_MIN, 0, 0) - Index(1, 0, 0), Index(INT32_MAX, 0, 0));
    EXPECT_EQ(Index(1, -2, 3).ToVector3(), glm::vec3(1.0f, -2.0f, 3.0f));
    // The relation is one-way: x and z must match and the argument must lie higher. The same index
    // or a lower one gives false.
    EXPECT_TRUE(Index(1, 2, 3).InSameColumn(Index(1, 5, 3)));
    EXPECT_FALSE(Index(1, 2, 3).InSameColumn(Index(1, 2, 3)));
    EXPECT_FALSE(Index(1, 2, 3).InSameColumn(Index(1, 1, 3)));
    EXPECT_FALSE(Index(1, 2, 3).InSameColumn(Index(2, 5, 3)));
}

TEST(IndexTest, TextForm) {
    EXPECT_EQ(Index(-1, 0, 23).ToString(), "-1,0,23");
    EXPECT_EQ(Index(12, 3, -4).ToString(), "12,3,-4");
    EXPECT_EQ(Index::Invalid.ToString(), "2147483647,2147483647,2147483647");

    struct Case {
        std::string text;
        Index expected;
        bool valid;
    };
    // Spaces and tabs around a number and a leading plus are accepted, and text after a third
    // comma is ignored. Leftover text within a number is not, so "1,2,3,extra" parses while "1,2,3
    // 4" fails. 2147483648 is one past the largest int32.
    const std::vector<Case> cases = {
        {"-1,0,23", {-1, 0, 23}, true},
        {" 4 ,\t5, +6 ", {4, 5, 6}, true},
        {"1,2,3,extra", {1, 2, 3}, true},
        {"-2147483648,2147483647,0", {INT32_MIN, INT32_MAX, 0}, true},
        {"1,2", {0, 0, 0}, false},
        {"", {0, 0, 0}, false},
        {"1,,3", {0, 0, 0}, false},
        {"1,2,x", {0, 0, 0}, false},
        {"1.5,2,3", {0, 0, 0}, false},
        {"2147483648,0,0", {0, 0, 0}, false},
        {"+-1,0,0", {0, 0, 0}, false},
        {"1,2,3 4", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Engine::LogCapture capture;
        EXPECT_EQ(Index::FromString(c.text), c.expected) << c.text;
        // Checked in both directions: bad text must log and good text must not. The log is what
        // tells a failure from a real 0,0,0, since both return the same index.
        EXPECT_EQ(capture.Contains(Engine::LogLevel::Error,
                                   "Index.FromString: Invalid format. String must be in "
                                   "\"x,y,z\" format."),
                  !c.valid)
            << c.text;
    }
}

TEST(IndexTest, RecordsAndHeightMap) {
    const IndexIntBool request(Index(1, 2, 3), 4, true);
    EXPECT_EQ(request.index, Index(1, 2, 3));
    EXPECT_EQ(request.number, 4);
    EXPECT_TRUE(request.enabling);
    const ChunkSpawningData spawn(Index(1, 0, 0), Index(2, 3, 4), 5);
    EXPECT_EQ(spawn.regionIndex, Index(1, 0, 0));
    EXPECT_EQ(spawn.chunkIndex, Index(2, 3, 4));
    EXPECT_EQ(spawn.spawnPriority, 5);

    HeightMapData heights(4);
    EXPECT_EQ(heights.Width(), 4);
    for (int z = 0; z < 4; z++) {
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(heights.Get(x, z), 0);
        }
    }
    // Reading the mirrored cell afterwards shows that x and z are not swapped.
    heights.Set(3, 2, 17);
    EXPECT_EQ(heights.Get(3, 2), 17);
    EXPECT_EQ(heights.Get(2, 3), 0);
}

TEST(IndexTest, HashesOfARegionAreDistinct) {
    // Chunk indices of a 24 x 24 region, a few rows high, and region indices
    // around the origin all get different keys.
    std::unordered_set<int64_t> keys;
    // Counts 60 * 8 * 60 = 28800 insertions. A collision would leave the set smaller than that.
    // Negative coordinates matter here because their sign bits reach into the bits of the other
    // axes.
    int count = 0;
    for (int x = -30; x < 30; x++) {
        for (int y = 0; y < 8; y++) {
            for (int z = -30; z < 30; z++) {
                keys.insert(Index(x, y, z).HashIndex());
                count++;
            }
        }
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(count));
}

}  // namespace
