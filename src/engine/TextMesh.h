#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/MeshData.h"

namespace Engine {

// Screen-space text built from little quads (a segment font made by code, so
// no font file is needed). Positions are pixels, x to the right and y down
// from the top-left corner; colours are per vertex. Everything lands in
// sub-mesh 0 of the mesh, appended after what is already there.
class TextMesh {
public:
    // Pixel size of the text at the given scale (one font unit = scale px).
    static glm::vec2 Measure(std::string_view text, float scale);
    static void AppendText(Mesh& mesh, std::string_view text, glm::vec2 topLeft, float scale,
                           glm::vec4 colour);
    static void AppendRectangle(Mesh& mesh, glm::vec2 topLeft, glm::vec2 size, glm::vec4 colour);
};

}  // namespace Engine
