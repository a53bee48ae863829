/*
 * Turns Euler angles in degrees into quaternions and back, builds look rotations, and supplies
 * scalar rounding, interpolation and comparison helpers. Euler multiplies three AngleAxis
 * rotations, and EulerAngles undoes that product by reading single matrix elements, so the order
 * in one and the elements in the other must change together. The integer roundings all end in
 * SaturateToInt. No function keeps state.
 */
#include "engine/MathHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

namespace Engine::MathHelpers {
namespace {

// Casting NaN or an out-of-range double to an integer is undefined, so those cases are settled
// before the cast. Both int32_t limits are exact in a double, which keeps the comparisons exact.
int32_t SaturateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// fmod keeps the sign of its input: -90 stays -90 and becomes 270, while 725 becomes 5.
float NormaliseDegrees(float degrees) {
    float result = std::fmod(degrees, 360.0f);
    if (result < 0.0f) {
        result += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360.
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

// The axis may have any length except zero, which cannot be normalised.
glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat Euler(float pitch, float yaw, float roll) {
    return AngleAxis(yaw, Up) * AngleAxis(pitch, Right) * AngleAxis(roll, Forward);
}

glm::quat Euler(const glm::vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

glm::vec3 EulerAngles(const glm::quat& rotation) {
    // The matrix of yaw * pitch * roll has -sin(pitch) in row 1, column 2.
    // glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the element just past 1, where asin would return NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // Both atan2 arguments carry the factor cos(pitch), which cancels while it is clearly above
    // zero. The limit switches branches about a quarter of a degree from vertical.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis,
        // so all of it is put into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {NormaliseDegrees(glm::degrees(pitch)), NormaliseDegrees(glm::degrees(yaw)),
            NormaliseDegrees(glm::degrees(roll))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    // Written as a negation so that a NaN length also gives the identity.
    if (!(length > 1e-6f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) {
        // Forward is parallel to up: keep the world's right axis (or forward,
        // when looking along x) so looking straight up or down stays stable.
        const glm::vec3 reference = std::abs(f.x) < 0.9f ? Right : Forward;
        // Subtracting the part along f leaves a vector perpendicular to it; the choice of
        // reference keeps that remainder well away from zero.
        right = reference - glm::dot(reference, f) * f;
    }
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

int32_t RoundToInt(float value) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return SaturateToInt(std::nearbyint(static_cast<double>(value)));
}
int32_t FloorToInt(float value) {
    return SaturateToInt(std::floor(static_cast<double>(value)));
}
int32_t CeilToInt(float value) {
    return SaturateToInt(std::ceil(static_cast<double>(value)));
}

glm::ivec3 RoundToInt(const glm::vec3& value) {
    return {RoundToInt(value.x), RoundToInt(value.y), RoundToInt(value.z)};
}

glm::ivec3 FloorToInt(const glm::vec3& value) {
    return {FloorToInt(value.x), FloorToInt(value.y), FloorToInt(value.z)};
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float from, float to, float t) {
    return from + (to - from) * Clamp01(t);
}

// The ends may be in descending order: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
float InverseLerp(float from, float to, float value) {
    if (from == to) {
        return 0.0f;
    }
    return Clamp01((value - from) / (to - from));
}

// Returning the target itself within the last step prevents overshoot: 8 towards 10 by at most 3
// gives exactly 10.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// From 350 to 10 the raw difference is -340, which wraps to 20.
float DeltaAngle(float current, float target) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta <= -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

// The tolerance is absolute for magnitudes up to 1 and relative above: near 1000 it is about
// 0.001.
bool Approximately(float a, float b) {
    const float scale = std::max({1.0f, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= 1e-6f * scale;
}

bool IsFinite(const glm::vec3& value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

}  // namespace Engine::MathHelpers
