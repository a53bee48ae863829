#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/ChunkSectionRenderers.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "meshing/ChunkSections.h"

namespace Delvemark::App {

// A chunk's scene side in a window: the sections' meshes (filled by the mesh
// builder) drawn by one mesh renderer each, following the chunk's fade-in.
class RenderedChunkSections final : public ChunkSections {
public:
    RenderedChunkSections(Chunk& chunk, int32_t sectionCount,
                          const std::vector<std::shared_ptr<Engine::Material>>& chunkMaterials);
    ~RenderedChunkSections() override;

    // The renderers go before the meshes they draw are emptied.
    void DestroyResources() override;
    void StartFadeIn() override;
    void JumpFadeInToEnd() override;
    void FinishedFading() override;

    // Every frame: the fade advances, and slot 0 of the renderers follows it.
    void Update(float deltaTime);
    ChunkSectionRenderers* Renderers() const { return renderers.get(); }

    // Every live one (main thread).
    static const std::vector<RenderedChunkSections*>& Live();
    // The live ones whose fade was started and may still be running: the
    // only ones a frame has to advance. A chunk waiting for its fade shows
    // the same hidden picture until the fade starts, and one whose fade is
    // over shows its opaque picture until it goes (main thread).
    static const std::vector<RenderedChunkSections*>& Fading();
    // Drops the ones whose fade is over from Fading().
    static void ForgetFinishedFades();

private:
    void FollowFade();
    void WatchFade();

    std::unique_ptr<ChunkSectionRenderers> renderers;
    bool inFading = false;
};

// The chunk services' `createSceneSide` for a windowed game.
std::function<std::unique_ptr<ChunkSceneSide>(Chunk&)> MakeRenderedSceneSides(
    int32_t sectionCount, std::vector<std::shared_ptr<Engine::Material>> chunkMaterials);

// Put in the game scene next to the world: advances every chunk's fade-in.
class ChunkFadeDriver : public Engine::CloneableComponent<ChunkFadeDriver> {
public:
    void Update() override;
};

}  // namespace Delvemark::App
