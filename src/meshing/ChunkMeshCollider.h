#pragma once

#include "engine/physics/MeshCollider.h"

namespace Delvemark {

class Chunk;

// The collider of one chunk section's solid or trigger mesh, which leads a
// physics hit back to its chunk (block interaction turns the hit point into
// a block of that chunk).
class ChunkMeshCollider final : public Engine::MeshCollider {
public:
    ChunkMeshCollider() = default;

    Chunk* chunk = nullptr;
};

}  // namespace Delvemark
