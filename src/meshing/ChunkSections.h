#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/MeshData.h"
#include "meshing/ChunkMeshCollider.h"
#include "world/ChunkServices.h"

namespace Delvemark {

class Chunk;

// The scene side of a chunk as plain engine data: per section a render mesh
// (one sub-mesh per chunk material) and a solid and a trigger collider mesh,
// plus the fade-in. Created, changed and read on the main thread only; the
// renderer and physics observe the meshes through their revision counters.
// Block positions in the meshes are chunk-local; `origin` places them.
class ChunkSections : public ChunkSceneSide {
public:
    struct Section {
        Engine::Mesh render;
        Engine::Mesh solidCollider;    // physics layer "World"
        Engine::Mesh triggerCollider;  // physics layer "Triggers"
        // Physics reads the two collider meshes in place through these.
        ChunkMeshCollider meshCollider;
        ChunkMeshCollider triggerMeshCollider;
    };

    ChunkSections(Chunk& chunk, int32_t sectionCount, int32_t materialCount);

    Chunk& chunk;
    glm::vec3 origin;
    std::vector<Section> sections;
    // Seconds the first fade-in takes.
    float fadeDuration = 0.6f;

    Section* GetSection(int32_t index);
    // Bytes the sections' meshes hold on the CPU.
    size_t RenderMeshBytes() const;
    size_t ColliderMeshBytes() const;

    // ChunkSceneSide.
    void DestroyResources() override;
    bool HasFadeIn() const override { return hasFadeIn; }
    void StartFadeIn() override;
    void JumpFadeInToEnd() override;
    void FinishedFading() override;

    // Every frame: advances a running fade; when it completes the chunk is
    // told (Chunk::FinishedFading), which removes the effect.
    void UpdateFade(float deltaTime);
    // While the effect exists the renderer draws material slot 0 with its
    // fading variant, at this opacity.
    bool UsesFadingMaterial() const { return hasFadeIn; }
    float FadeOpacity() const { return opacity; }
    // A fade started and not yet complete: only then does UpdateFade change anything.
    bool FadeRunning() const { return fading; }

private:
    bool hasFadeIn = true;
    bool fading = false;
    float opacity = 0.0f;
};

}  // namespace Delvemark
