#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// The engine's axes: +x is right, +y is up, +z is forward (the block faces
// Right, Top and Front). Euler angles are in degrees: yaw about y, pitch about
// x (positive looks down), roll about z; they are applied roll first, then
// pitch, then yaw.
namespace MathHelpers {

constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};

// Rotation from Euler angles (x = pitch, y = yaw, z = roll, degrees).
glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float pitch, float yaw, float roll);
// The Euler angles of a rotation, each in [0, 360).
glm::vec3 EulerAngles(const glm::quat& rotation);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// A rotation whose forward is `forward` and whose up is as close to `up` as
// possible. A zero forward gives the identity; a forward parallel to up picks
// a stable right axis.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);

// Rounding to integers with saturation: NaN gives 0, values past the int range
// give the nearest end. Round goes to the nearest integer, exact halves to the
// even neighbour (as Index does).
int32_t RoundToInt(float value);
int32_t FloorToInt(float value);
int32_t CeilToInt(float value);
glm::ivec3 RoundToInt(const glm::vec3& value);
glm::ivec3 FloorToInt(const glm::vec3& value);

float Clamp01(float value);
float Lerp(float from, float to, float t);  // t clamped to 0..1
float InverseLerp(float from, float to, float value);
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);
// No component is infinite or NaN.
bool IsFinite(const glm::vec3& value);

}  // namespace MathHelpers
}  // namespace Engine
