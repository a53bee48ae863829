/*
 * Turns text and rectangles into coloured quads at the end of a mesh. Text is first reduced to
 * characters the font can draw, then stb_easy_font writes its quads into a temporary buffer, and
 * these are scaled, moved and passed to AppendQuad, which rectangles use directly.
 */
#include "engine/TextMesh.h"

#include <algorithm>
#include <string>
#include <vector>

#include <stb_easy_font.h>

namespace Engine {
namespace {

// Matches the 16 bytes that stb_easy_font writes per vertex: three floats and four colour bytes.
struct FontVertex {
    float x;
    float y;
    float z;
    unsigned char colour[4];
};

// The font works on mutable C strings without a length.
std::string Printable(std::string_view text) {
    std::string copy(text);
    for (char& c : copy) {
        if (c != '\n' && (c < 32 || c > 126)) {
            c = '?';
        }
    }
    return copy;
}

void AppendQuad(Mesh& mesh, const glm::vec3 (&corners)[4], glm::vec4 colour) {
    if (mesh.subMeshes.empty()) {
        mesh.subMeshes.resize(1);
    }
    // Taken before the corners are added: with 8 vertices already present, the two triangles are
    // 8, 9, 10 and 8, 10, 11.
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    for (const glm::vec3& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.colors.push_back(colour);
    }
    auto& indices = mesh.subMeshes[0];
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(base + k);
    }
}

}  // namespace

glm::vec2 TextMesh::Measure(std::string_view text, float scale) {
    std::string copy = Printable(text);
    return glm::vec2(static_cast<float>(stb_easy_font_width(copy.data())),
                     static_cast<float>(stb_easy_font_height(copy.data()))) *
           scale;
}

void TextMesh::AppendText(Mesh& mesh, std::string_view text, glm::vec2 topLeft, float scale,
                          glm::vec4 colour) {
    std::string copy = Printable(text);
    // At most 4 vertices per segment and a handful of segments per character.
    std::vector<FontVertex> buffer(std::max<size_t>(copy.size(), 1) * 4 * 16);
    // The font stops when the buffer is full. Its own colours are ignored in favour of the colour
    // argument.
    const int quadCount = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer.data(),
                                              static_cast<int>(buffer.size() * sizeof(FontVertex)));
    for (int q = 0; q < quadCount; q++) {
        glm::vec3 corners[4];
        for (int k = 0; k < 4; k++) {
            const FontVertex& v = buffer[static_cast<size_t>(q) * 4 + k];
            // With topLeft (10, 20) and scale 2, font point (3, 5) lands at (16, 30).
            corners[k] = glm::vec3(topLeft.x + v.x * scale, topLeft.y + v.y * scale, 0.0f);
        }
        AppendQuad(mesh, corners, colour);
    }
    mesh.MarkChanged();
}

void TextMesh::AppendRectangle(Mesh& mesh, glm::vec2 topLeft, glm::vec2 size, glm::vec4 colour) {
    const glm::vec3 corners[4] = {
        glm::vec3(topLeft.x, topLeft.y, 0.0f),
        glm::vec3(topLeft.x + size.x, topLeft.y, 0.0f),
        glm::vec3(topLeft.x + size.x, topLeft.y + size.y, 0.0f),
        glm::vec3(topLeft.x, topLeft.y + size.y, 0.0f),
    };
    AppendQuad(mesh, corners, colour);
    mesh.MarkChanged();
}

}  // namespace Engine
