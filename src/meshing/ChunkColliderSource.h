#pragma once

#include <vector>

#include "engine/physics/ColliderSource.h"

namespace Delvemark {

class ChunkManager;

// Lets physics query the chunk sections' collider meshes where they live.
// A box query visits the chunks and sections the box touches; a ray walks the
// block cells it passes and asks only the section that holds each cell, so a
// short ray costs a handful of cell lookups. Chunks without a scene side (or
// not loaded) have no colliders.
//
// Main thread only, like the sections.
class ChunkColliderSource final : public Engine::ColliderSource {
public:
    explicit ChunkColliderSource(const ChunkManager& manager);

    void GatherFaces(const Engine::Bounds& bounds, const Engine::ColliderFilter& filter,
                     Engine::QueryStamp stamp, std::vector<Engine::ColliderFace>& faces) override;
    bool Raycast(const Engine::Ray& ray, float maxDistance, const Engine::ColliderFilter& filter,
                 Engine::QueryStamp stamp, Engine::RaycastHit& hit) override;

private:
    const ChunkManager& manager;
};

}  // namespace Delvemark
