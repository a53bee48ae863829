/*
 * Collects quads into one growing set of positions, texture coordinates and triangle indices. The
 * box, quad and crossed-quad calls all end in AppendQuad, which fixes the corner order and
 * winding, and they return the builder so that calls can be chained. Finish hands the collected
 * data over, and ToMesh can then turn such a model into an engine mesh.
 */
#include "content/ModelBuilder.h"

#include <algorithm>
#include <array>

#include "engine/MeshData.h"

namespace Delvemark {
namespace {

// A position with its texture coordinate; AppendQuad adds the texture layer as a third component.
struct Corner {
    glm::vec3 position;
    glm::vec2 uv;
};

// Appends four corners given bottom-left, bottom-right, top-right, top-left as
// seen from the quad's front, with two triangles clockwise from that side.
void AppendQuad(CustomMeshData& data, const std::array<Corner, 4>& corners, float layer) {
    // Taken before the corners are added, so that the indices point at this quad's own vertices.
    // With four vertices already present the two triangles become 4, 7, 5 and 5, 7, 6.
    const int32_t base = static_cast<int32_t>(data.customMeshVertices.size());
    for (const Corner& corner : corners) {
        data.customMeshVertices.push_back(corner.position);
        data.customMeshUVs.emplace_back(corner.uv.x, corner.uv.y, layer);
    }
    for (int32_t offset : {0, 3, 1, 1, 3, 2}) {
        data.customMeshFaces.push_back(base + offset);
    }
    data.customMeshVerticeCount = static_cast<int32_t>(data.customMeshVertices.size());
}

}  // namespace

// Corner a must be the smaller one on each axis, otherwise faces turn inward. Each side gets four
// vertices of its own, because neighbouring sides need different texture coordinates and normals.
ModelBuilder& ModelBuilder::AddBox(glm::vec3 a, glm::vec3 b, uint32_t sides, float layer,
                                   float vScale) {
    // Texture u runs to the viewer's right on every side (the world is
    // left-handed), v upwards; both come from the model position.
    const auto corner = [](float x, float y, float z, float u, float v) {
        return Corner{{x, y, z}, {u, v}};
    };
    // Seen from +z, the x axis runs to the left, so the quad starts at b.x and u is 0.5 - x. A
    // stick from x = -1/16 to 1/16 gets u from 0.4375 to 0.5625, which is pixels 7 to 9 of 16.
    if (sides & SideFront) {
        AppendQuad(data,
                   {corner(b.x, a.y, b.z, 0.5f - b.x, a.y * vScale),
                    corner(a.x, a.y, b.z, 0.5f - a.x, a.y * vScale),
                    corner(a.x, b.y, b.z, 0.5f - a.x, b.y * vScale),
                    corner(b.x, b.y, b.z, 0.5f - b.x, b.y * vScale)},
                   layer);
    }
    // Seen from -z, x runs to the right, so u is x + 0.5. Height is used as v without a shift,
    // since models stand on y = 0.
    if (sides & SideBack) {
        AppendQuad(data,
                   {corner(a.x, a.y, a.z, a.x + 0.5f, a.y * vScale),
                    corner(b.x, a.y, a.z, b.x + 0.5f, a.y * vScale),
                    corner(b.x, b.y, a.z, b.x + 0.5f, b.y * vScale),
                    corner(a.x, b.y, a.z, a.x + 0.5f, b.y * vScale)},
                   layer);
    }
    if (sides & SideRight) {
        AppendQuad(data,
                   {corner(b.x, a.y, a.z, a.z + 0.5f, a.y * vScale),
                    corner(b.x, a.y, b.z, b.z + 0.5f, a.y * vScale),
                    corner(b.x, b.y, b.z, b.z + 0.5f, b.y * vScale),
                    corner(b.x, b.y, a.z, a.z + 0.5f, b.y * vScale)},
                   layer);
    }
    if (sides & SideLeft) {
        AppendQuad(data,
                   {corner(a.x, a.y, b.z, 0.5f - b.z, a.y * vScale),
                    corner(a.x, a.y, a.z, 0.5f - a.z, a.y * vScale),
                    corner(a.x, b.y, a.z, 0.5f - a.z, b.y * vScale),
                    corner(a.x, b.y, b.z, 0.5f - b.z, b.y * vScale)},
                   layer);
    }
    // Top and bottom take v from z, so vScale has no effect on them.
    if (sides & SideTop) {
        AppendQuad(data,
                   {corner(a.x, b.y, a.z, a.x + 0.5f, a.z + 0.5f),
                    corner(b.x, b.y, a.z, b.x + 0.5f, a.z + 0.5f),
                    corner(b.x, b.y, b.z, b.x + 0.5f, b.z + 0.5f),
                    corner(a.x, b.y, b.z, a.x + 0.5f, b.z + 0.5f)},
                   layer);
    }
    // Seen from below with +z upwards, x runs to the left, hence the mirrored u.
    if (sides & SideBottom) {
        AppendQuad(data,
                   {corner(b.x, a.y, a.z, 0.5f - b.x, a.z + 0.5f),
                    corner(a.x, a.y, a.z, 0.5f - a.x, a.z + 0.5f),
                    corner(a.x, a.y, b.z, 0.5f - a.x, b.z + 0.5f),
                    corner(b.x, a.y, b.z, 0.5f - b.x, b.z + 0.5f)},
                   layer);
    }
    return *this;
}

ModelBuilder& ModelBuilder::AddQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight, glm::vec3 topRight,
                                    glm::vec3 topLeft, glm::vec2 uvMin, glm::vec2 uvMax,
                                    float layer) {
    AppendQuad(data,
               {Corner{bottomLeft, uvMin}, Corner{bottomRight, {uvMax.x, uvMin.y}},
                Corner{topRight, uvMax}, Corner{topLeft, {uvMin.x, uvMax.y}}},
               layer);
    return *this;
}

ModelBuilder& ModelBuilder::AddDoubleSidedQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight,
                                               glm::vec3 topRight, glm::vec3 topLeft,
                                               glm::vec2 uvMin, glm::vec2 uvMax, float layer) {
    // The back gets four more vertices instead of reusing the front's, as its normals must point
    // the other way.
    AddQuad(bottomLeft, bottomRight, topRight, topLeft, uvMin, uvMax, layer);
    // Seen from behind the corners swap sides; each keeps its texture
    // coordinate, so the picture reads as if seen through the quad.
    AppendQuad(data,
               {Corner{bottomRight, {uvMax.x, uvMin.y}}, Corner{bottomLeft, uvMin},
                Corner{topLeft, {uvMin.x, uvMax.y}}, Corner{topRight, uvMax}},
               layer);
    return *this;
}

ModelBuilder& ModelBuilder::AddCrossedQuads(float height, float inset) {
    // With no inset the quads reach from corner to corner of the cell, -0.5 to 0.5; an inset of
    // 0.1 gives -0.4 to 0.4.
    const float low = -0.5f + inset;
    const float high = 0.5f - inset;
    // v ends at height, so a plant of height 0.5 shows the lower half of its texture unstretched.
    // u always spans the full width, so an inset squeezes the picture.
    AddDoubleSidedQuad({low, 0, low}, {high, 0, high}, {high, height, high}, {low, height, low},
                       {0, 0}, {1, height});
    AddDoubleSidedQuad({low, 0, high}, {high, 0, low}, {high, height, low}, {low, height, high},
                       {0, 0}, {1, height});
    return *this;
}

ModelBuilder& ModelBuilder::IgnoreUVData(bool ignore) {
    data.ignoreUVData = ignore;
    return *this;
}

// Moves the data out, so start the next model with a new builder.
CustomMeshData ModelBuilder::Finish() {
    data.customMeshVerticeCount = static_cast<int32_t>(data.customMeshVertices.size());
    return std::move(data);
}

std::shared_ptr<Engine::Mesh> ModelBuilder::ToMesh(const CustomMeshData& model,
                                                   size_t materialCount, glm::vec2 light) {
    auto mesh = std::make_shared<Engine::Mesh>();
    // At least one sub-mesh is needed even for a material count of 0, because the faces below go
    // into sub-mesh 0.
    mesh->SetSubMeshCount(std::max<size_t>(1, materialCount));
    mesh->positions = model.customMeshVertices;
    mesh->uv0 = model.customMeshUVs;
    // Keeps one coordinate per vertex: a model with fewer of them gets zeros for the rest.
    mesh->uv0.resize(mesh->positions.size(), glm::vec3(0.0f));
    for (int32_t index : model.customMeshFaces) {
        mesh->subMeshes[0].push_back(static_cast<uint32_t>(index));
    }
    // Needs the positions and faces filled in above, so it cannot move further up.
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->SetUniformLight(light);
    return mesh;
}

}  // namespace Delvemark
