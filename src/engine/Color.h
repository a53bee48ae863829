#pragma once

#include <glm/vec4.hpp>

namespace Engine {

// Linear RGBA in 0..1; glm's r, g, b, a accessors read like a colour.
using Color = glm::vec4;

}  // namespace Engine
