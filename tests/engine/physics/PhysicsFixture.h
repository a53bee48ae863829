#pragma once

// Small worlds for the physics tests: solid unit cells turned into the faces
// a chunk mesher makes (one quad of two triangles towards every open side),
// extra triangles (ramps), and a collider source over such meshes.

#include <array>
#include <deque>
#include <set>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/MeshData.h"
#include "engine/physics/ColliderSource.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsLayers.h"

namespace PhysicsTests {

// The solid cells of a little block world; cell (x, y, z) spans x - 0.5 ...
// x + 0.5 and so on, as blocks do.
class BlockCells {
public:
    void Fill(int x0, int y0, int z0, int x1, int y1, int z1) {
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                for (int z = z0; z <= z1; ++z) {
                    cells.insert({x, y, z});
                }
            }
        }
    }
    bool Solid(int x, int y, int z) const { return cells.count({x, y, z}) != 0; }

    // Faces towards open cells, wound clockwise seen from outside, two
    // triangles (0, 1, 3) and (1, 2, 3) per quad, as the chunk mesher makes them.
    void AppendFaces(Engine::Mesh& mesh) const {
        static constexpr std::array<std::array<glm::vec3, 4>, 6> corners = {{
            {{{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}}},
            {{{-0.5f, -0.5f, -0.5f},
              {0.5f, -0.5f, -0.5f},
              {0.5f, -0.5f, 0.5f},
              {-0.5f, -0.5f, 0.5f}}},
            {{{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
            {{{-0.5f, -0.5f, -0.5f},
              {-0.5f, -0.5f, 0.5f},
              {-0.5f, 0.5f, 0.5f},
              {-0.5f, 0.5f, -0.5f}}},
            {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}},
            {{{0.5f, -0.5f, -0.5f},
              {-0.5f, -0.5f, -0.5f},
              {-0.5f, 0.5f, -0.5f},
              {0.5f, 0.5f, -0.5f}}},
        }};
        static constexpr std::array<std::array<int, 3>, 6> steps = {
            {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
        if (mesh.subMeshes.empty()) {
            mesh.SetSubMeshCount(1);
        }
        for (const auto& [x, y, z] : cells) {
            for (size_t side = 0; side < 6; ++side) {
                if (Solid(x + steps[side][0], y + steps[side][1], z + steps[side][2])) {
                    continue;
                }
                const auto first = static_cast<uint32_t>(mesh.positions.size());
                for (const glm::vec3& corner : corners[side]) {
                    mesh.positions.push_back(glm::vec3(x, y, z) + corner);
                }
                mesh.subMeshes[0].insert(
                    mesh.subMeshes[0].end(),
                    {first, first + 1, first + 3, first + 1, first + 2, first + 3});
            }
        }
        mesh.MarkChanged();
    }

private:
    std::set<std::tuple<int, int, int>> cells;
};

// One triangle, wound as given.
inline void AppendTriangle(Engine::Mesh& mesh, const glm::vec3& a, const glm::vec3& b,
                           const glm::vec3& c) {
    if (mesh.subMeshes.empty()) {
        mesh.SetSubMeshCount(1);
    }
    const auto first = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {a, b, c});
    mesh.subMeshes[0].insert(mesh.subMeshes[0].end(), {first, first + 1, first + 2});
    mesh.MarkChanged();
}

// A ramp rising along +x from (x0, y0) at `degrees`, over z -3 ... 3, as two
// triangles facing up.
inline void AppendRamp(Engine::Mesh& mesh, float x0, float y0, float length, float degrees) {
    const float rise = length * std::tan(degrees * 0.017453292519943295f);
    const glm::vec3 a(x0, y0, -3.0f);
    const glm::vec3 b(x0, y0, 3.0f);
    const glm::vec3 c(x0 + length, y0 + rise, 3.0f);
    const glm::vec3 d(x0 + length, y0 + rise, -3.0f);
    AppendTriangle(mesh, a, b, c);
    AppendTriangle(mesh, a, c, d);
}

// Meshes with their colliders, queried in place as chunk sections are.
class MeshWorld : public Engine::ColliderSource {
public:
    struct Piece {
        Engine::Mesh mesh;
        Engine::MeshCollider collider;
        glm::vec3 origin{0.0f};
    };

    Piece& Add(int layer = Engine::PhysicsLayers::World, bool isTrigger = false) {
        Piece& piece = pieces.emplace_back();
        piece.collider.layer = layer;
        piece.collider.isTrigger = isTrigger;
        return piece;
    }

    void GatherFaces(const Engine::Bounds& bounds, const Engine::ColliderFilter& filter,
                     Engine::QueryStamp stamp, std::vector<Engine::ColliderFace>& faces) override {
        for (Piece& piece : pieces) {
            if (filter.Accepts(piece.collider)) {
                piece.collider.GatherFaces(piece.mesh, piece.origin, bounds, stamp, faces);
            }
        }
    }
    bool Raycast(const Engine::Ray& ray, float maxDistance, const Engine::ColliderFilter& filter,
                 Engine::QueryStamp stamp, Engine::RaycastHit& hit) override {
        bool improved = false;
        for (Piece& piece : pieces) {
            if (filter.Accepts(piece.collider)) {
                improved |=
                    piece.collider.Raycast(piece.mesh, piece.origin, ray, maxDistance, stamp, hit);
            }
        }
        return improved;
    }

    std::deque<Piece> pieces;
};

}  // namespace PhysicsTests
