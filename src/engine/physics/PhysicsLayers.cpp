/*
 * Translates between layer numbers and names through one table built at compile time, and turns
 * either into bit masks. A mask made from names passes through the name lookup and then the
 * single-layer mask.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>

namespace Engine {
namespace {

// Numbers left unassigned here, such as 3, keep an empty name.
constexpr std::array<std::string_view, PhysicsLayers::Count> LayerNames = [] {
    std::array<std::string_view, PhysicsLayers::Count> names{};
    names[PhysicsLayers::Default] = "Default";
    names[PhysicsLayers::TransparentFX] = "TransparentFX";
    names[PhysicsLayers::IgnoreRaycast] = "Ignore Raycast";
    names[PhysicsLayers::Water] = "Water";
    names[PhysicsLayers::UI] = "UI";
    names[PhysicsLayers::World] = "World";
    names[PhysicsLayers::MOBs] = "MOBs";
    names[PhysicsLayers::Triggers] = "Triggers";
    names[PhysicsLayers::CarriedItem] = "CarriedItem";
    names[PhysicsLayers::Player] = "Player";
    return names;
}();

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
    // Gaps in the table hold empty names, so without this test an empty name would match layer 3.
    if (name.empty()) {
        return -1;
    }
    for (int layer = 0; layer < Count; ++layer) {
        if (LayerNames[static_cast<size_t>(layer)] == name) {
            return layer;
        }
    }
    return -1;
}

std::string_view PhysicsLayers::LayerToName(int layer) {
    return layer >= 0 && layer < Count ? LayerNames[static_cast<size_t>(layer)] : "";
}

LayerMask LayerMask::Layer(int layer) {
    if (layer < 0 || layer >= PhysicsLayers::Count) {
        return Nothing();
    }
    return {1u << layer};
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        // An unknown name comes back as -1, which Layer turns into an empty mask.
        mask.value |= Layer(PhysicsLayers::NameToLayer(name)).value;
    }
    return mask;
}

}  // namespace Engine
