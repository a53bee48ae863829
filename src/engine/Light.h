#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace Engine {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2, Area = 3 };

enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

// A scene light: a colour and intensity that fade to nothing at `range`
// from the object's position. The renderer picks, each frame, the enabled
// point lights nearest the camera up to what it can draw.
class Light : public CloneableComponent<Light> {
public:
    LightType type = LightType::Point;
    float intensity = 1.0f;
    float range = 10.0f;
    glm::vec4 color{1.0f};
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;

    // The lights on active objects that are enabled, in the order they were
    // enabled (main thread).
    static const std::vector<Light*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
