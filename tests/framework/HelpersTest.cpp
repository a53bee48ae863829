/*
 * Checks the small helpers behind generation and display: 64-bit, float and bool draws on top of
 * Random, flooring, modulo and scaling arithmetic, and camel-case padding. The draw tests seed a
 * Random and a ReferenceGenerator alike, run both side by side and compare each result, so a
 * helper that took one sample too many or too few would throw off later comparisons as well. The
 * arithmetic and string tests walk tables of literal inputs and expected results, weighted towards
 * the edges of the integer types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/BrenMaths.h"
#include "framework/BrenStrings.h"
#include "framework/ExtensionMethods.h"
#include "framework/Random.h"
#include "framework/ReferenceGenerator.h"

namespace {

using BrennixFramework::BrenMaths;
using BrennixFramework::BrenStrings;
using BrennixFramework::ExtensionMethods;
using BrennixFramework::Random;
using TestSupport::ReferenceGenerator;

// The unbiased 64-bit draw read straight from its description, on top of the
// test's own generator.
int64_t ReferenceNextLong(ReferenceGenerator& generator, int64_t min, int64_t max) {
    // Subtracting as unsigned keeps wide ranges defined: INT64_MIN to INT64_MAX would overflow
    // int64 but gives 2^64 - 1 here. The two bounds must differ, since a range of zero would
    // divide by zero in the next steps.
    const uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
    const uint64_t ones = ~uint64_t{0};
    // The largest draw that keeps every remainder equally likely. For a range of 10, ones % 10 is
    // 5, so 6 values are cut from the top and the count of accepted draws is a multiple of 10. The
    // outer remainder covers ranges that divide 2^64 exactly: a range of 1 gives (0 + 1) % 1 = 0,
    // so nothing is cut.
    const uint64_t limit = ones - ((ones % range) + 1) % range;
    while (true) {
        uint64_t bits = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            // The first byte drawn becomes the lowest. It is widened to 64 bits before the shift,
            // because shifting a promoted int by 32 or more is undefined.
            bits |= uint64_t{generator.Byte()} << shift;
        }
        // A draw above the limit is thrown away whole, so each retry costs eight more samples.
        if (bits <= limit) {
            // The sum wraps modulo 2^64 and the cast brings it back to signed. With min -10 and
            // max 10, a remainder of 3 plus 2^64 - 10 is 2^64 - 7, which is -7.
            return static_cast<int64_t>(bits % range + static_cast<uint64_t>(min));
        }
    }
}

TEST(ExtensionMethodsTest, NextLongMatchesTheDescription) {
    struct Case {
        int64_t min;
        int64_t max;
    };
    // Includes ranges near 2^63 + 1, where almost half the draws are redrawn,
    // ranges above and below zero and the full range.
    const std::vector<Case> cases = {
        {0, 1},
        {0, 10},
        {-10, 10},
        {INT64_MIN, 1},
        {INT64_MIN, 0},
        {-1, INT64_MAX},
        {0, INT64_MAX},
        {INT64_MIN, INT64_MAX},
        {1000000000000LL, 1000000000007LL},
        {-5000000000LL, -4999999000LL},
    };
    // One pair of generators serves all the rounds of a seed, so each case starts at a different
    // point of the stream and a slip in one case carries into the next.
    for (int32_t seed : {0, 3, -17, INT32_MIN, INT32_MAX}) {
        Random random(seed);
        ReferenceGenerator reference(seed);
        for (int round = 0; round < 40; round++) {
            for (const Case& c : cases) {
                const int64_t value = ExtensionMethods::NextLong(random, c.min, c.max);
                ASSERT_EQ(value, ReferenceNextLong(reference, c.min, c.max))
                    << "seed " << seed << " range " << c.min << ".." << c.max;
                ASSERT_GE(value, c.min);
                ASSERT_LT(value, c.max);
            }
        }
        // Redraws consumed exactly the bytes the reference generator consumes.
        ASSERT_EQ(random.Next(), reference.Sample());
    }
}

TEST(ExtensionMethodsTest, NextLongShortFormsAndEmptyRange) {
    // Equal seeds make the short and long forms comparable. The second comparison also needs the
    // first to have used the same number of samples on both sides.
    Random a(11);
    Random b(11);
    EXPECT_EQ(ExtensionMethods::NextLong(a, 1234), ExtensionMethods::NextLong(b, 0, 1234));
    EXPECT_EQ(ExtensionMethods::NextLong(a), ExtensionMethods::NextLong(b, INT64_MIN, INT64_MAX));
    // Full range: the result is the drawn bits shifted by 2^63.
    Random full(5);
    ReferenceGenerator reference(5);
    uint64_t bits = 0;
    for (int shift = 0; shift < 64; shift += 8) {
        bits |= uint64_t{reference.Byte()} << shift;
    }
    // For the full range the limit is 2^64 - 2, so all ones is the one pattern that is redrawn.
    // Ruling it out here means the eight bytes above are the whole draw.
    ASSERT_NE(bits, ~uint64_t{0});
    // Adding INT64_MIN is the same as subtracting 2^63 modulo 2^64, so bits of 0 would give
    // INT64_MIN and bits of 2^63 would give 0.
    EXPECT_EQ(ExtensionMethods::NextLong(full), static_cast<int64_t>(bits - (uint64_t{1} << 63)));
    // An empty range has nothing to divide by; it gives min and draws nothing.
    Random empty(8);
    ReferenceGenerator emptyReference(8);
    EXPECT_EQ(ExtensionMethods::NextLong(empty, 77, 77), 77);
    EXPECT_EQ(empty.Next(), emptyReference.Sample());
}

TEST(ExtensionMethodsTest, FloatAndBoolComeFromOneDouble) {
    Random random(21);
    ReferenceGenerator reference(21);
    for (int i = 0; i < 200; i++) {
        // The two forms alternate on one stream, so each has to use exactly one sample for the
        // next comparison to hold. The float is the double narrowed after the draw, not a separate
        // computation.
        ASSERT_EQ(ExtensionMethods::NextFloat(random), static_cast<float>(reference.Unit()));
        ASSERT_EQ(ExtensionMethods::NextBool(random), reference.Unit() < 0.5);
    }
}

// Plain integer division truncates toward zero, which differs from the floor just for negative
// values with a remainder: -17 / 16 truncates to -1 but must give -2. INT32_MIN is an exact
// multiple of 16, so there both agree.
TEST(BrenMathsTest, FloorDivideRoundsTowardNegativeInfinity) {
    const struct {
        int32_t value, size, expected;
    } cases[] = {
        {0, 16, 0},
        {15, 16, 0},
        {16, 16, 1},
        {-1, 16, -1},
        {-16, 16, -1},
        {-17, 16, -2},
        {7, 1, 7},
        {-7, 1, -7},
        {std::numeric_limits<int32_t>::min(), 16, std::numeric_limits<int32_t>::min() / 16},
        {std::numeric_limits<int32_t>::max(), 16, std::numeric_limits<int32_t>::max() / 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrennixFramework::BrenMaths::FloorDivide(c.value, c.size), c.expected)
            << c.value << " / " << c.size;
    }
}

TEST(BrenMathsTest, FloorDouble) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t expected;
    };
    // Values are paired around the places where truncation and floor part, such as -2.7 against
    // -2.0, and around the int32 limits. Even -1e-300 must reach -1, so rounding tiny values to
    // zero first would fail.
    const std::vector<Case> cases = {
        {-0.5, -1},
        {2.0, 2},
        {2.7, 2},
        {-2.7, -3},
        {-2.0, -2},
        {0.0, 0},
        {-0.0, 0},
        {1e-300, 0},
        {-1e-300, -1},
        {2147483646.5, 2147483646},
        {3e9, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.5, INT32_MIN},  // saturates rather than overflowing
        {-3e9, INT32_MIN},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {nan, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrenMaths::FloorDouble(c.value), c.expected) << c.value;
    }
}

TEST(BrenMathsTest, FloorDoubleToLong) {
    struct Case {
        double value;
        int64_t expected;
    };
    // The 4000000000.5 pair lies outside int32, so a result that passed through 32 bits would
    // show. 1e19 is beyond 2^63, about 9.22e18, and has to saturate.
    const std::vector<Case> cases = {
        {-0.5, -1},
        {2.0, 2},
        {-4000000000.5, -4000000001LL},
        {4000000000.5, 4000000000LL},
        {1e19, INT64_MAX},
        {-1e19, INT64_MIN},
        {-9223372036854775808.0, INT64_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrenMaths::FloorDoubleToLong(c.value), c.expected) << c.value;
    }
}

TEST(BrenMathsTest, NegativeMod) {
    struct Case {
        int32_t number;
        int32_t mod;
        int32_t expected;
    };
    // The expected values are the C++ remainder with mod added once if it is negative. For -17 and
    // 16 the remainder is -1 and becomes 15; for -16 it is 0 and stays 0. For -7 and -3 it is -1,
    // and adding -3 gives -4.
    const std::vector<Case> cases = {
        {-1, 16, 15},
        {-16, 16, 0},
        {-17, 16, 15},
        {17, 16, 1},
        {0, 16, 0},
        {5, 0, 5},  // no divisor: the number itself
        {-5, 0, -5},
        {INT32_MIN, -1, 0},  // never evaluates the trapping INT32_MIN % -1
        {INT32_MIN, 16, 0},
        {INT32_MIN + 1, 16, 1},
        {7, -3, 1},
        {-7, -3, -4},                // a negative mod can give a negative result
        {-1, INT32_MIN, INT32_MAX},  // and wraps instead of overflowing
        {INT32_MAX, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrenMaths::NegativeMod(c.number, c.mod), c.expected)
            << c.number << " mod " << c.mod;
    }
}

// The three-argument float form gives the fraction of the way through a range: -5 lies 5 of 20
// units above -10, hence 0.25. The six-argument integer form maps that fraction onto an output
// range.
TEST(BrenMathsTest, ProportionalOffset) {
    EXPECT_FLOAT_EQ(BrenMaths::ProportionalOffset(5.0f, 0.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(BrenMaths::ProportionalOffset(-5.0f, -10.0f, 10.0f), 0.25f);
    struct Case {
        int32_t input, inputMin, inputMax, outputMin, outputMax, expected;
    };
    // For -5 in -10..0 the fraction is 0.5, and 0.5 * 100 + 20 gives 70. In the last case both
    // input differences wrap to -1, so the fraction is still 1 and the result is the output
    // maximum.
    const std::vector<Case> cases = {
        {5, 0, 10, 0, 100, 50},
        {3, 0, 9, 0, 10, 3},    // 3.33 truncated
        {1, 0, 3, 0, -10, -3},  // truncated toward zero
        {-5, -10, 0, 20, 120, 70},
        {10, 0, 10, 5, 6, 6},
        {5, 5, 5, 0, 10, 0},                         // 0 / 0 is NaN, which converts to 0
        {7, 5, 5, 0, 10, INT32_MAX},                 // 2 / 0 is infinite and saturates
        {INT32_MAX, INT32_MIN, INT32_MAX, 0, 1, 1},  // differences wrap, not trap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrenMaths::ProportionalOffset(c.input, c.inputMin, c.inputMax, c.outputMin,
                                                c.outputMax),
                  c.expected)
            << c.input << " in " << c.inputMin << ".." << c.inputMax;
    }
}

// These conversions drop the fraction toward zero, so -1.9 gives -1 where FloorDouble would give
// -2. NaN becomes 0 and values out of range stop at the nearest limit.
TEST(BrenMathsTest, SaturatingConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(BrenMaths::ToInt(nan), 0);
    EXPECT_EQ(BrenMaths::ToInt(1e10), INT32_MAX);
    EXPECT_EQ(BrenMaths::ToInt(-1e10), INT32_MIN);
    EXPECT_EQ(BrenMaths::ToInt(-1.9), -1);
    EXPECT_EQ(BrenMaths::ToInt(1.9), 1);
    EXPECT_EQ(BrenMaths::ToLong(nan), 0);
    EXPECT_EQ(BrenMaths::ToLong(1e30), INT64_MAX);
    EXPECT_EQ(BrenMaths::ToLong(-1e30), INT64_MIN);
    EXPECT_EQ(BrenMaths::ToLong(-5e9), -5000000000LL);
}

TEST(BrenStringsTest, PadCamelCases) {
    struct Case {
        std::string input;
        std::string padding;
        int32_t startIndex;
        std::string expected;
    };
    // The start index is a position in the input, and capitals before it get no padding. In
    // IronPickaxe the P is at index 4, so starting at 4 still splits the word and starting at 5
    // does not. A negative index acts like 0, and one past the end leaves the text as it was.
    const std::vector<Case> cases = {
        {"IronPickaxe", " ", 1, "Iron Pickaxe"},
        {"Coal", " ", 1, "Coal"},
        {"WoodenPlankStairs", " ", 1, "Wooden Plank Stairs"},
        {"TNT", " ", 1, "T N T"},
        {"ABC", "_", 0, "_A_B_C"},
        {"ABC", "_", -4, "_A_B_C"},
        {"IronPickaxe", " ", 4, "Iron Pickaxe"},
        {"IronPickaxe", " ", 5, "IronPickaxe"},
        {"IronPickaxe", " ", 99, "IronPickaxe"},
        {"aB", "--", 1, "a--B"},
        {"IronSword", "", 1, "IronSword"},
        {"Iron2Sword", " ", 1, "Iron2 Sword"},
        {"", " ", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrenStrings::PadCamelCases(c.input, c.padding, c.startIndex), c.expected)
            << c.input << " from " << c.startIndex;
    }
    // Without a start index the leading capital is left alone, as with an index of 1.
    EXPECT_EQ(BrenStrings::PadCamelCases("GoldIngot", " "), "Gold Ingot");
}

}  // namespace
