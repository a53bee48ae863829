/*
 * Makes the parts of an overlay drawn over a block: a thin frame or a crack that grows by stages.
 * CreateTextures paints the frame and the crack stages into separate layers of one texture array,
 * and CreateMaterial wraps such an array in a cutout material. Cube builds a mesh whose third
 * texture coordinate picks the layer, so the layer number is what ties mesh and texture together.
 */
#include "content/BlockOverlays.h"

#include <algorithm>
#include <array>

#include "framework/Random.h"

namespace Delvemark {

namespace {

// Alpha 255 reads as 1.0 in the shader, above the material's cutoff of 0.5, so these texels stay
// visible.
constexpr Engine::Color32 FrameColour{20, 20, 20, 255};
constexpr Engine::Color32 CrackColour{28, 24, 22, 255};

void DrawFrame(Engine::Texture2DArray& textures) {
    const int32_t last = BlockOverlays::TexelSize - 1;
    for (int32_t i = 0; i <= last; i++) {
        // One pass paints all four edges. Corners are set twice in the same colour, which does no
        // harm.
        for (const auto& [x, y] :
             {std::pair{i, 0}, std::pair{i, last}, std::pair{0, i}, std::pair{last, i}}) {
            textures.SetPixel(x, y, BlockOverlays::FrameLayer, FrameColour);
        }
    }
}

// Every stage keeps the lines of the stage before and adds more: a crack
// walks from a random texel in small random steps.
void DrawCracks(Engine::Texture2DArray& textures, int32_t seed) {
    BrennixFramework::Random random(seed);
    std::vector<std::pair<int32_t, int32_t>> drawn;
    const int32_t size = BlockOverlays::TexelSize;
    for (int32_t stage = 0; stage < BlockOverlays::CrackStages; stage++) {
        // Integer division adds a walk at every second stage: stages 0 and 1 add one, stages 2 and
        // 3 two. With 3 + stage texels each, stage 0 adds 3 and stage 3 adds 12, some of which may
        // coincide.
        const int32_t walks = 1 + stage / 2;
        for (int32_t walk = 0; walk < walks; walk++) {
            int32_t x = random.Next(size);
            int32_t y = random.Next(size);
            const int32_t steps = 3 + stage;
            for (int32_t step = 0; step < steps; step++) {
                drawn.emplace_back(x, y);
                const int32_t dx = random.Next(3) - 1;
                const int32_t dy = random.Next(3) - 1;
                // At the border the walk stays put or slides along it: from x = 0 a step of -1
                // remains at 0, so SetPixel never gets a texel outside the layer.
                x = std::clamp(x + dx, 0, size - 1);
                y = std::clamp(y + dy, 0, size - 1);
            }
        }
        // The list is never cleared between stages, so painting all of it gives this layer the
        // earlier lines too.
        for (const auto& [px, py] : drawn) {
            textures.SetPixel(px, py, BlockOverlays::CrackLayer(stage), CrackColour);
        }
    }
}

}  // namespace

std::shared_ptr<Engine::Texture2DArray> BlockOverlays::CreateTextures(int32_t seed) {
    auto textures = std::make_shared<Engine::Texture2DArray>(TexelSize, TexelSize, 1 + CrackStages,
                                                             Engine::Color32{});
    // Point filtering keeps texels sharp. Mipmaps would blend the one-texel lines with their
    // background, and they could fall below the cutoff at a distance.
    textures->filter = Engine::TextureFilter::Point;
    textures->generateMipmaps = false;
    DrawFrame(*textures);
    DrawCracks(*textures, seed);
    textures->MarkChanged();
    return textures;
}

std::shared_ptr<Engine::Material> BlockOverlays::CreateMaterial(
    std::shared_ptr<Engine::Texture2DArray> textures) {
    // The offset of 10 sorts the overlay after materials in the plain alpha-test queue.
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::ChunkCutout,
                                                       Engine::RenderQueue::AlphaTest + 10);
    material->textureArray = std::move(textures);
    material->SetFloat("_Cutoff", 0.5f);
    return material;
}

std::shared_ptr<Engine::Mesh> BlockOverlays::Cube(int32_t layer) {
    struct Face {
        glm::vec3 normal;
        glm::vec3 u;
        glm::vec3 v;
    };
    // Each face seen from outside: u to the right, v up; corners wind clockwise.
    const std::array<Face, 6> faces{{
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    }};
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetSubMeshCount(1);
    const auto layerValue = static_cast<float>(layer);
    for (const Face& face : faces) {
        // Taken before the corners are added, so it is the face's first vertex: 0, 4, 8 and so on.
        // The second face's triangles become 4, 5, 6 and 4, 6, 7.
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        const glm::vec3 centre = face.normal * 0.5f;
        const std::array<glm::vec2, 4> corners{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
        for (const glm::vec2& corner : corners) {
            // For the top face, corner (0, 1) gives (0, 0.5, 0) - 0.5u + 0.5v = (-0.5, 0.5, 0.5).
            // The cube is centred on the origin.
            mesh->positions.push_back(centre + face.u * (corner.x - 0.5f) +
                                      face.v * (corner.y - 0.5f));
            mesh->normals.push_back(face.normal);
            mesh->uv0.emplace_back(corner.x, corner.y, layerValue);
        }
        for (const uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) {
            mesh->subMeshes[0].push_back(base + index);
        }
    }
    mesh->SetUniformLight(glm::vec2(1.0f));
    // Tangents are derived from positions, normals, texture coordinates and triangles, so this has
    // to follow the loop.
    mesh->RecalculateTangents();
    mesh->MarkChanged();
    return mesh;
}

}  // namespace Delvemark
