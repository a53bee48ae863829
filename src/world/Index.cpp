/*
 * Does the arithmetic on coordinate triples and converts them to and from vectors and text. Sums
 * and differences go through wrapping helpers, so stepping past the int32 range has a defined
 * result. In-place changes go through the setters, which put the hash marker back, while the
 * operators and neighbour lookups build new values. Parsing reads the form that ToString writes
 * and answers bad text with a log entry and (0, 0, 0).
 */
#include "world/Index.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/BrenMaths.h"

namespace Delvemark {

using BrennixFramework::BrenMaths;

namespace {

constexpr std::string_view formatError =
    "Index.FromString: Invalid format. String must be in \"x,y,z\" format.";

// nearbyint follows the current rounding mode, which is ties-to-even unless changed: 0.5 gives 0,
// 1.5 gives 2 and 2.5 gives 2.
int32_t RoundHalfToEven(float value) {
    return BrenMaths::ToInt(std::nearbyint(static_cast<double>(value)));
}

// Truncating remainder that is defined for every divisor: x % 0 has no value
// (the coordinate stays), and x % -1 is 0 (INT32_MIN % -1 would trap).
int32_t TruncatingRemainder(int32_t value, int32_t divisor) {
    if (divisor == 0) {
        return value;
    }
    if (divisor == -1) {
        return 0;
    }
    return value % divisor;
}

// Rows are picked by the numeric value of Direction, so both must keep the same order: row 0 (Top)
// adds one to y, row 5 (Back) takes one from z.
constexpr int32_t offsets[DirectionCount][3] = {
    {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1},
};

// The platform's integer parse accepts white space around the number.
bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimWhiteSpace(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal int32 with an optional sign and surrounding white space.
bool ParseCoordinate(std::string_view text, int32_t& value) {
    text = TrimWhiteSpace(text);
    // from_chars takes a minus sign but no plus, so the plus is removed by hand. Without the
    // second test "+-5" would then pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12a" yields 12 without an error but stops before the end, and a
    // number outside int32 sets the error.
    return error == std::errc() && ptr == end;
}

}  // namespace

Index::Index(const glm::vec3& position)
    : x(RoundHalfToEven(position.x)),
      y(RoundHalfToEven(position.y)),
      z(RoundHalfToEven(position.z)),
      hashIndex(HashMarker) {}

void Index::ModifyX(int32_t change) {
    SetX(BrenMaths::WrappingAdd(x, change));
}
void Index::ModifyY(int32_t change) {
    SetY(BrenMaths::WrappingAdd(y, change));
}
void Index::ModifyZ(int32_t change) {
    SetZ(BrenMaths::WrappingAdd(z, change));
}

// The height is left alone. With a maxValue of 16, 17 becomes 1 and -17 becomes -1.
void Index::Clamp(int32_t maxValue) {
    SetX(TruncatingRemainder(x, maxValue));
    SetZ(TruncatingRemainder(z, maxValue));
}

// Unlike Clamp, a coordinate below zero lands inside the range: with 16, -17 becomes 15.
void Index::NegativeClamp(int32_t maxValue) {
    SetX(BrenMaths::NegativeMod(x, maxValue));
    SetZ(BrenMaths::NegativeMod(z, maxValue));
}

Index Index::GetAdjacentIndex(Direction direction, int32_t distance) const {
    return GetAdjacentIndex(x, y, z, direction, distance);
}

Index Index::GetAdjacentIndex(const Index& index, Direction direction) {
    return GetAdjacentIndex(index.x, index.y, index.z, direction, 1);
}

Index Index::GetAdjacentIndex(int32_t x, int32_t y, int32_t z, Direction direction,
                              int32_t distance) {
    const auto d = static_cast<int32_t>(direction);
    // A flipped facing such as -3 is refused here as well, and the caller gets the starting
    // position back as the neighbour, so a flipped value must be turned positive before the call.
    if (!IsValidDirection(d)) {
        Engine::Log::Error(
            fmt::format("Failed to find adjacent index for: {}, {}, {} Direction: {}", x, y, z,
                        DirectionToString(direction)));
        return Index(x, y, z);
    }
    // From x = 5, Left with distance 3 gives 5 + (-1 * 3) = 2. A negative distance walks the
    // opposite way.
    return Index(BrenMaths::WrappingAdd(x, BrenMaths::WrappingMultiply(offsets[d][0], distance)),
                 BrenMaths::WrappingAdd(y, BrenMaths::WrappingMultiply(offsets[d][1], distance)),
                 BrenMaths::WrappingAdd(z, BrenMaths::WrappingMultiply(offsets[d][2], distance)));
}

// The first non-zero axis in the order x, y, z decides and its size is ignored: (-2, 5, 0) gives
// Left. All zeros fall through to Front.
Direction Index::GetDirection(int32_t x, int32_t y, int32_t z) {
    if (x > 0) {
        return Direction::Right;
    }
    if (x < 0) {
        return Direction::Left;
    }
    if (y > 0) {
        return Direction::Top;
    }
    if (y < 0) {
        return Direction::Bottom;
    }
    if (z < 0) {
        return Direction::Back;
    }
    return Direction::Front;
}

// Not symmetric: true only when the other index lies strictly above this one, so an index compared
// with itself gives false.
bool Index::InSameColumn(const Index& other) const {
    return other.x == x && other.z == z && other.y > y;
}

Index operator+(const Index& a, const Index& b) {
    return Index(BrenMaths::WrappingAdd(a.x, b.x), BrenMaths::WrappingAdd(a.y, b.y),
                 BrenMaths::WrappingAdd(a.z, b.z));
}

Index operator-(const Index& a, const Index& b) {
    return Index(BrenMaths::WrappingSubtract(a.x, b.x), BrenMaths::WrappingSubtract(a.y, b.y),
                 BrenMaths::WrappingSubtract(a.z, b.z));
}

// Truncation differs from the rounding of the vector constructor: a component of 1.7 adds 1 here,
// but would become 2 there.
Index operator+(const Index& a, const glm::vec3& b) {
    return Index(BrenMaths::WrappingAdd(a.x, BrenMaths::ToInt(b.x)),
                 BrenMaths::WrappingAdd(a.y, BrenMaths::ToInt(b.y)),
                 BrenMaths::WrappingAdd(a.z, BrenMaths::ToInt(b.z)));
}

Index operator-(const Index& a, const glm::vec3& b) {
    return Index(BrenMaths::WrappingSubtract(a.x, BrenMaths::ToInt(b.x)),
                 BrenMaths::WrappingSubtract(a.y, BrenMaths::ToInt(b.y)),
                 BrenMaths::WrappingSubtract(a.z, BrenMaths::ToInt(b.z)));
}

// A float holds whole numbers exactly only up to 16777216, so larger coordinates may come out
// slightly off.
glm::vec3 Index::ToVector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Each call formats into its own buffer: chunk loading and saving format
// indices on worker threads while the main thread may format them too.
std::string Index::ToString() const {
    return fmt::format("{},{},{}", x, y, z);
}

Index Index::FromString(std::string_view indexString) {
    int32_t values[3] = {0, 0, 0};
    size_t start = 0;
    for (int piece = 0; piece < 3; piece++) {
        // For "1,2" the second piece leaves start at 4 with a size of 3; without this test substr
        // would throw. For "1,2," start equals the size, which substr allows, and the empty piece
        // fails to parse.
        if (start > indexString.size()) {
            Engine::Log::Error(formatError);
            return Index(0, 0, 0);
        }
        const size_t comma = indexString.find(',', start);
        const size_t end = comma == std::string_view::npos ? indexString.size() : comma;
        if (!ParseCoordinate(indexString.substr(start, end - start), values[piece])) {
            Engine::Log::Error(formatError);
            return Index(0, 0, 0);
        }
        // Past the end when there was no comma; the next piece then fails.
        start = end + 1;
    }
    return Index(values[0], values[1], values[2]);
}

}  // namespace Delvemark
