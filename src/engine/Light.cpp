/*
 * Keeps the shared list of enabled lights: each light adds itself in OnEnable and removes itself
 * in OnDisable, preserving the order.
 */
#include "engine/Light.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

const std::vector<Light*>& Light::Enabled() {
    return EnabledLights();
}

void Light::OnEnable() {
    EnabledLights().push_back(this);
}

void Light::OnDisable() {
    std::erase(EnabledLights(), this);
}

}  // namespace Engine
