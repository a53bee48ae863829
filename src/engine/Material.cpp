/*
 * Stores a material's named floats and colours in two separate maps, so one name can exist in
 * both. Setters overwrite or insert, while getters return the caller's fallback for a missing name
 * and add nothing.
 */
#include "engine/Material.h"

#include <cmath>

#include "engine/MathHelpers.h"

namespace Engine {

void Material::SetFloat(std::string_view name, float value) {
    // The map's transparent comparison looks up the view directly, so a string is built only when
    // a name is new.
    auto found = floats.find(name);
    if (found != floats.end()) {
        found->second = value;
        return;
    }
    floats.emplace(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto found = floats.find(name);
    return found == floats.end() ? fallback : found->second;
}

int Material::GetInt(std::string_view name, int fallback) const {
    auto found = floats.find(name);
    // NaN and infinity have no integer to round to, so they count as missing.
    if (found == floats.end() || !std::isfinite(found->second)) {
        return fallback;
    }
    // Saturating: a float past the int range gives the nearest end, not a wrapped value.
    return MathHelpers::RoundToInt(found->second);
}

bool Material::HasFloat(std::string_view name) const {
    return floats.find(name) != floats.end();
}

void Material::SetColor(std::string_view name, glm::vec4 value) {
    auto found = colors.find(name);
    if (found != colors.end()) {
        found->second = value;
        return;
    }
    colors.emplace(std::string(name), value);
}

glm::vec4 Material::GetColor(std::string_view name, glm::vec4 fallback) const {
    auto found = colors.find(name);
    return found == colors.end() ? fallback : found->second;
}

}  // namespace Engine
