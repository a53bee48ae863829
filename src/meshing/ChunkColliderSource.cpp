/*
 * Answers the physics engine's box and ray queries from the collider meshes kept in the chunks'
 * sections. Both methods turn world coordinates into block cells, find the owning chunks by floor
 * division and reach the colliders through SectionsOf. A section has a solid and a trigger
 * collider, which are filtered separately and get the caller's stamp. GatherFaces hands the
 * caller's list on uncleared, while Raycast works on a hit that may already hold a nearer result.
 */
#include "meshing/ChunkColliderSource.h"
#include "framework/BrenMaths.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/CellWalk.h"
#include "meshing/ChunkSections.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {
namespace {

// Block cells farther out than this are past any world.
constexpr float FarthestCell = 1e9f;

// Cells are centred on whole coordinates: 2.4 is in cell 2, 2.5 in cell 3 and -0.6 in cell -1. The
// clamp keeps huge bounds within int32_t, with room for the one-block margin added later.
int32_t CellOf(float coordinate) {
    return static_cast<int32_t>(
        std::clamp(std::floor(coordinate + 0.5f), -FarthestCell, FarthestCell));
}

// Null when there is no chunk, no scene side or one of another type. The pointer is borrowed from
// the chunk, so the caller must hold the shared_ptr while using it.
ChunkSections* SectionsOf(const std::shared_ptr<Chunk>& chunk) {
    return chunk ? dynamic_cast<ChunkSections*>(chunk->sceneSide.get()) : nullptr;
}

}  // namespace

ChunkColliderSource::ChunkColliderSource(const ChunkManager& manager) : manager(manager) {}

void ChunkColliderSource::GatherFaces(const Engine::Bounds& bounds,
                                      const Engine::ColliderFilter& filter,
                                      Engine::QueryStamp stamp,
                                      std::vector<Engine::ColliderFace>& faces) {
    const int32_t width = manager.chunkWidth;
    const int32_t height = manager.chunkHeight;
    // A height of 128 in 8 meshes gives 16 rows. The inner max avoids a division by zero; the
    // outer one gives a section at least one row.
    const int32_t sectionHeight = std::max(1, height / std::max(1, manager.meshCount));
    // One block beyond the box, for model faces that lean out of their cell.
    const int32_t lowX = CellOf(bounds.min.x) - 1;
    const int32_t lowY = CellOf(bounds.min.y) - 1;
    const int32_t lowZ = CellOf(bounds.min.z) - 1;
    const int32_t highX = CellOf(bounds.max.x) + 1;
    const int32_t highY = CellOf(bounds.max.y) + 1;
    const int32_t highZ = CellOf(bounds.max.z) + 1;
    // Both ends are inclusive. With width 16, a box from x 14.2 to 15.3 covers cells 13 to 16
    // after widening and so visits chunks 0 and 1.
    for (int32_t cy = BrennixFramework::BrenMaths::FloorDivide(lowY, height);
         cy <= BrennixFramework::BrenMaths::FloorDivide(highY, height); ++cy) {
        for (int32_t cz = BrennixFramework::BrenMaths::FloorDivide(lowZ, width);
             cz <= BrennixFramework::BrenMaths::FloorDivide(highZ, width); ++cz) {
            for (int32_t cx = BrennixFramework::BrenMaths::FloorDivide(lowX, width);
                 cx <= BrennixFramework::BrenMaths::FloorDivide(highX, width); ++cx) {
                const std::shared_ptr<Chunk> chunk = manager.GetChunk(Index(0, 0, 0), cx, cy, cz);
                ChunkSections* sections = SectionsOf(chunk);
                if (sections == nullptr) {
                    continue;
                }
                const int32_t rowLow = lowY - chunk->indexY;
                const int32_t rowHigh = highY - chunk->indexY;
                for (size_t i = 0; i < sections->sections.size(); ++i) {
                    const int32_t first = static_cast<int32_t>(i) * sectionHeight;
                    if (first > rowHigh || first + sectionHeight - 1 < rowLow) {
                        continue;
                    }
                    ChunkSections::Section& section = sections->sections[i];
                    if (filter.Accepts(section.meshCollider)) {
                        section.meshCollider.GatherFaces(section.solidCollider, sections->origin,
                                                         bounds, stamp, faces);
                    }
                    if (filter.Accepts(section.triggerMeshCollider)) {
                        section.triggerMeshCollider.GatherFaces(
                            section.triggerCollider, sections->origin, bounds, stamp, faces);
                    }
                }
            }
        }
    }
}

bool ChunkColliderSource::Raycast(const Engine::Ray& ray, float maxDistance,
                                  const Engine::ColliderFilter& filter, Engine::QueryStamp stamp,
                                  Engine::RaycastHit& hit) {
    const int32_t width = manager.chunkWidth;
    const int32_t height = manager.chunkHeight;
    const int32_t sectionHeight = std::max(1, height / std::max(1, manager.meshCount));
    // The caller's hit must arrive with its distance set; a nearer earlier hit shortens the walk.
    maxDistance = std::min(maxDistance, hit.distance);
    bool improved = false;
    // The chunk of the last cell, kept while the ray stays in it.
    bool haveChunk = false;
    // (0, 0, 0) is a real chunk position, so haveChunk has to tell whether anything was looked up
    // yet.
    glm::ivec3 chunkCell{0};
    std::shared_ptr<Chunk> chunk;
    ChunkSections* sections = nullptr;
    for (Engine::CellWalk walk(ray, maxDistance); !walk.Done(); walk.Next()) {
        const glm::ivec3& cell = walk.Cell();
        const glm::ivec3 owner(BrennixFramework::BrenMaths::FloorDivide(cell.x, width),
                               BrennixFramework::BrenMaths::FloorDivide(cell.y, height),
                               BrennixFramework::BrenMaths::FloorDivide(cell.z, width));
        // A missing chunk is remembered too, as null sections, so a run of its cells costs one
        // lookup.
        if (!haveChunk || owner != chunkCell) {
            haveChunk = true;
            chunkCell = owner;
            chunk = manager.GetChunk(Index(0, 0, 0), owner.x, owner.y, owner.z);
            sections = SectionsOf(chunk);
        }
        if (sections != nullptr) {
            const glm::ivec3 local = cell - glm::ivec3(chunk->indexX, chunk->indexY, chunk->indexZ);
            const int32_t sectionIndex = local.y / sectionHeight;
            // Integer division truncates, so row -3 would give section 0; hence the separate test
            // for negatives. Leftover rows at the top, such as 96 to 99 of 100 rows in 8 sections
            // of 12, lie past the last section.
            if (local.y >= 0 && sectionIndex < static_cast<int32_t>(sections->sections.size())) {
                ChunkSections::Section& section =
                    sections->sections[static_cast<size_t>(sectionIndex)];
                if (filter.Accepts(section.meshCollider)) {
                    improved |=
                        section.meshCollider.RaycastCell(section.solidCollider, sections->origin,
                                                         local, ray, maxDistance, stamp, hit);
                }
                if (filter.Accepts(section.triggerMeshCollider)) {
                    improved |= section.triggerMeshCollider.RaycastCell(
                        section.triggerCollider, sections->origin, local, ray, maxDistance, stamp,
                        hit);
                }
            }
        }
        // A hit inside this cell ends the walk, as later cells start farther away. A face leaning
        // out of its cell can be hit beyond the exit, say at 3.7 with an exit of 3.5; then the
        // next cell may still hold something nearer.
        if (hit.distance <= walk.Exit()) {
            break;
        }
    }
    return improved;
}

}  // namespace Delvemark
