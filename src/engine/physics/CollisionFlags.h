/*
 * Lets the touched sides of one move be combined in a single byte, with the bit operators that a
 * scoped enum does not have by itself.
 */
#pragma once

#include <cstdint>

namespace Engine {

// Where a character controller's last move touched something.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
// Sides | Below is 5, and 5 & 4 is not zero, so Below is found; asking for None gives false.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

}  // namespace Engine
