#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Engine {

// The physics layers colliders and characters sit on, numbered 0...31. The
// table is fixed because scene data refers to layers both by name ("World",
// "Triggers", "MOBs") and by number (creatures switch off collisions between
// layers 10 and 13 and treat layer 9 as walls).
class PhysicsLayers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    // Chunk sections' solid colliders.
    static constexpr int World = 9;
    static constexpr int MOBs = 10;
    // Chunk sections' trigger colliders (water, ladders).
    static constexpr int Triggers = 11;
    static constexpr int CarriedItem = 12;
    static constexpr int Player = 13;

    // -1 for a name that is not a layer (names are case-sensitive).
    static int NameToLayer(std::string_view name);
    // Empty for a number that has no name.
    static std::string_view LayerToName(int layer);
};

// A set of layers, one bit per layer number.
struct LayerMask {
    uint32_t value = 0;

    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    // What ray casts hit unless told otherwise: every layer but "Ignore Raycast".
    static constexpr LayerMask DefaultRaycastLayers() {
        return {~(1u << PhysicsLayers::IgnoreRaycast)};
    }
    // The one layer; nothing for a number outside 0...31.
    static LayerMask Layer(int layer);
    // The named layers; a name that is not a layer adds nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    bool Contains(int layer) const {
        return layer >= 0 && layer < PhysicsLayers::Count && (value >> layer & 1u) != 0;
    }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace Engine
