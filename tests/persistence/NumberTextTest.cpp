/*
 * Pins the text forms of saved numbers and bytes: floats and integers through NumberText, and byte
 * lists through Base64. Tables give exact texts and the inputs that must be refused, and a run
 * over random bit patterns checks that a float's text survives being read and written again. One
 * test changes the process-wide locale to show that the output does not follow it, and puts the
 * old one back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>

#include "framework/Random.h"
#include "persistence/Base64.h"
#include "persistence/NumberText.h"

namespace {

using Delvemark::NumberText;

TEST(NumberTextTest, FloatsUseTheGeneralFormWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Plain digits are used from 0.0001 up to 9999999, and the exponent form outside that range,
    // with at least two exponent digits. The literal 1.0e-45f is stored as the smallest float
    // above zero, which is why its text reads 1.401298E-45. Negative zero loses its sign.
    const Case cases[] = {
        {0.5f, "0.5"},
        {86.0f, "86"},
        {-2.25f, "-2.25"},
        {0.0f, "0"},
        {123.456789f, "123.4568"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {9999999.5f, "1E+07"},  // rounds up to eight digits first
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000015f, "1.5E-05"},
        {-0.00009f, "-9E-05"},
        {3.4028235e38f, "3.402823E+38"},
        {1.0e-45f, "1.401298E-45"},
        {1.0e-10f, "1E-10"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-0.0f, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::FormatFloat(c.value), c.text) << c.text;
    }
}

TEST(NumberTextTest, FormattedFloatsReadBackAsTheSameText) {
    // Seven digits are not always enough for a float, but what was written must
    // read back to a value that is written the same way again.
    BrennixFramework::Random random(12);
    for (int i = 0; i < 20000; i++) {
        // The top bit is the float's sign and is drawn separately, so that negative values come up
        // as well.
        const auto bits =
            static_cast<uint32_t>(random.Next()) ^ (static_cast<uint32_t>(random.Next(2)) << 31);
        float value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        const std::string text = NumberText::FormatFloat(value);
        const auto parsed = NumberText::ParseFloat(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        // NaN equals nothing, not even itself, so it is checked here and skips the comparison of
        // values.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(*parsed));
            continue;
        }
        EXPECT_EQ(NumberText::FormatFloat(*parsed), text);
        EXPECT_NEAR(*parsed, value, std::abs(value) * 1e-6f) << text;
    }
}

TEST(NumberTextTest, ParsingFollowsEnUsRulesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool valid;
        float value;
    };
    // White space around the number and one leading sign are accepted. A value too large for a
    // float, such as 1e39, is refused instead of becoming infinity, which has to be spelled out.
    const Case floats[] = {
        {"0.5", true, 0.5f},       {" 86 ", true, 86.0f},
        {"\t-2.5\r", true, -2.5f}, {"+3", true, 3.0f},
        {"1E+07", true, 1e7f},     {"1.5E-05", true, 1.5e-5f},
        {".5", true, 0.5f},        {"Infinity", true, std::numeric_limits<float>::infinity()},
        {"0,5", false, 0},         {"", false, 0},
        {"abc", false, 0},         {"1e39", false, 0},
        {"1.5.2", false, 0},       {"0x10", false, 0},
        {"+-1", false, 0},         {"1 2", false, 0},
    };
    for (const Case& c : floats) {
        const auto parsed = NumberText::ParseFloat(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed && c.valid) {
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
    EXPECT_EQ(NumberText::ParseInt(" -42 "), -42);
    EXPECT_EQ(NumberText::ParseInt("+7"), 7);
    EXPECT_EQ(NumberText::ParseInt("2147483647"), 2147483647);
    EXPECT_EQ(NumberText::ParseInt("-2147483648"), INT32_MIN);
    // The first two lie one past either end of the int32 range and must be refused, not wrapped
    // round.
    for (const char* bad : {"2147483648", "-2147483649", "1.0", "", " ", "12a", "1,000"}) {
        EXPECT_FALSE(NumberText::ParseInt(bad).has_value()) << bad;
    }
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    EXPECT_EQ(NumberText::FormatInt(-2147483647 - 1), "-2147483648");
}

// A language that writes 0,5 and groups thousands.
class CommaDecimals : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character is a group size, not a digit: a stream with this locale writes 1234567 as
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberTextTest, TheDeviceLanguageChangesNothing) {
    // The locale takes ownership of the new facet and deletes it with its last copy, so there is
    // no delete here.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    EXPECT_EQ(NumberText::FormatFloat(1234.5f), "1234.5");
    EXPECT_EQ(NumberText::ParseFloat("0.5"), 0.5f);
    EXPECT_EQ(NumberText::FormatInt(1234567), "1234567");
    std::locale::global(previous);
}

}  // namespace

TEST(NumberTextTest, Base64SkipsWhiteSpaceInsideAValueButNeverWritesIt) {
    // Four characters carry three bytes, so AQID gives 1, 2, 3, and the padded AQ== gives the
    // single byte 1. AQI has neither a fourth character nor padding and is refused as a whole.
    const struct {
        const char* text;
        std::optional<std::vector<uint8_t>> bytes;
    } cases[] = {
        {"AQID", std::vector<uint8_t>{1, 2, 3}},
        {"AQ ID", std::vector<uint8_t>{1, 2, 3}},
        {"A\r\nQI\tD\n", std::vector<uint8_t>{1, 2, 3}},
        {"AQ==", std::vector<uint8_t>{1}},
        {"A Q = =", std::vector<uint8_t>{1}},
        {"AQI", std::nullopt},
        {"AQ*D", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Delvemark::Base64::Decode(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(Delvemark::Base64::Encode(std::vector<uint8_t>{1, 2, 3}), "AQID");
}
