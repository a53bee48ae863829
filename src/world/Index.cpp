#include "world/Index.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/BrenMaths.h"

namespace Delvemark {

using BrennixFramework::BrenMaths;

namespace {

int32_t RoundHalfToEven(float value) {
    return BrenMaths::ToInt(std::nearbyint(static_cast<double>(value)));
}

constexpr int32_t offsets[6][3] = {
    {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1},
};

}  // namespace

Index::Index(const glm::vec3& position)
    : x(RoundHalfToEven(position.x)),
      y(RoundHalfToEven(position.y)),
      z(RoundHalfToEven(position.z)),
      hashIndex(HashMarker) {}

int64_t Index::HashIndex() {
    if (hashIndex == HashMarker) {
        hashIndex = ComputeHash();
    }
    return hashIndex;
}

void Index::ModifyX(int32_t change) {
    SetX(x + change);
}
void Index::ModifyY(int32_t change) {
    SetY(y + change);
}
void Index::ModifyZ(int32_t change) {
    SetZ(z + change);
}

void Index::Clamp(int32_t maxValue) {
    SetX(x % maxValue);
    SetZ(z % maxValue);
}

void Index::NegativeClamp(int32_t maxValue) {
    int32_t rx = x % maxValue;
    int32_t rz = z % maxValue;
    SetX(rx < 0 ? rx + maxValue : rx);
    SetZ(rz < 0 ? rz + maxValue : rz);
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
    if (!IsValidDirection(d)) {
        Engine::Log::Error(
            fmt::format("Failed to find adjacent index for: {}, {}, {} Direction: {}", x, y, z, d));
        return Index(x, y, z);
    }
    return Index(x + offsets[d][0] * distance, y + offsets[d][1] * distance,
                 z + offsets[d][2] * distance);
}

Direction Index::GetDirection(int32_t x, int32_t y, int32_t z) {
    if (x > 0)
        return Direction::Right;
    if (x < 0)
        return Direction::Left;
    if (y > 0)
        return Direction::Top;
    if (y < 0)
        return Direction::Bottom;
    if (z < 0)
        return Direction::Back;
    return Direction::Front;
}

bool Index::InSameColumn(const Index& other) const {
    return other.x == x && other.z == z && other.y > y;
}

Index operator+(const Index& a, const Index& b) {
    return Index(a.x + b.x, a.y + b.y, a.z + b.z);
}
Index operator-(const Index& a, const Index& b) {
    return Index(a.x - b.x, a.y - b.y, a.z - b.z);
}

Index operator+(const Index& a, const glm::vec3& b) {
    return Index(a.x + BrenMaths::ToInt(b.x), a.y + BrenMaths::ToInt(b.y),
                 a.z + BrenMaths::ToInt(b.z));
}

Index operator-(const Index& a, const glm::vec3& b) {
    return Index(a.x - BrenMaths::ToInt(b.x), a.y - BrenMaths::ToInt(b.y),
                 a.z - BrenMaths::ToInt(b.z));
}

glm::vec3 Index::ToVector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

std::string Index::ToString() const {
    return fmt::format("{},{},{}", x, y, z);
}

Index Index::FromString(std::string_view indexString) {
    int32_t values[3] = {0, 0, 0};
    size_t start = 0;
    for (int piece = 0; piece < 3; piece++) {
        const size_t comma = indexString.find(',', start);
        const bool last = piece == 2;
        if (comma == std::string_view::npos && !last) {
            Engine::Log::Error(
                "Index.FromString: Invalid format. String must be in \"x,y,z\" format.");
            return Index(0, 0, 0);
        }
        const size_t end = comma == std::string_view::npos ? indexString.size() : comma;
        std::string_view text = indexString.substr(start, end - start);
        // Like the platform's integer parse, surrounding white space is allowed.
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        const auto [ptr, error] =
            std::from_chars(text.data(), text.data() + text.size(), values[piece]);
        if (text.empty() || error != std::errc() || ptr != text.data() + text.size()) {
            Engine::Log::Error(
                "Index.FromString: Invalid format. String must be in \"x,y,z\" format.");
            return Index(0, 0, 0);
        }
        start = end + 1;
    }
    return Index(values[0], values[1], values[2]);
}

}  // namespace Delvemark
