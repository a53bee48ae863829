/*
 * Draws a chunk's sections and keeps their look in step with the chunk's fade-in. Each side enters
 * the live list when built, and the fading list once a fade is running. The driver updates the
 * sides in the fading list each frame and then drops those that are done, so chunks at rest cost
 * nothing per frame. Both lists hold plain pointers without owning them, and the destructor takes
 * the side out again.
 */
#include "app/RenderedChunkSections.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Time.h"
#include "world/Chunk.h"

namespace Delvemark::App {
namespace {

std::vector<RenderedChunkSections*>& LiveSections() {
    static std::vector<RenderedChunkSections*> live;
    return live;
}

std::vector<RenderedChunkSections*>& FadingSections() {
    static std::vector<RenderedChunkSections*> fading;
    return fading;
}

// The pointers lead into the vector's own elements, so the sections must not be added to or moved
// while the renderers use them.
std::vector<Engine::Mesh*> RenderMeshes(std::vector<ChunkSections::Section>& sections) {
    std::vector<Engine::Mesh*> meshes;
    meshes.reserve(sections.size());
    for (ChunkSections::Section& section : sections) {
        meshes.push_back(&section.render);
    }
    return meshes;
}

}  // namespace

RenderedChunkSections::RenderedChunkSections(
    Chunk& chunk, int32_t sectionCount,
    const std::vector<std::shared_ptr<Engine::Material>>& chunkMaterials)
    : ChunkSections(chunk, sectionCount, static_cast<int32_t>(chunkMaterials.size())) {
    renderers = std::make_unique<ChunkSectionRenderers>(
        fmt::format("Chunk {},{},{}", chunk.indexX, chunk.indexY, chunk.indexZ), origin,
        RenderMeshes(sections), chunkMaterials);
    FollowFade();
    LiveSections().push_back(this);
}

RenderedChunkSections::~RenderedChunkSections() {
    std::erase(LiveSections(), this);
    if (inFading) {
        std::erase(FadingSections(), this);
    }
    renderers.reset();
}

void RenderedChunkSections::DestroyResources() {
    renderers.reset();
    ChunkSections::DestroyResources();
}

void RenderedChunkSections::StartFadeIn() {
    ChunkSections::StartFadeIn();
    WatchFade();
}

void RenderedChunkSections::JumpFadeInToEnd() {
    ChunkSections::JumpFadeInToEnd();
    WatchFade();
}

void RenderedChunkSections::WatchFade() {
    // The flag keeps a side from being listed twice when its fade is started again or jumped while
    // it is still listed; a second entry would advance the fade twice a frame.
    if (FadeRunning() && !inFading) {
        inFading = true;
        FadingSections().push_back(this);
    }
}

void RenderedChunkSections::FinishedFading() {
    // The base class goes first, so that the renderers are set from the state it leaves behind.
    ChunkSections::FinishedFading();
    FollowFade();
}

void RenderedChunkSections::Update(float deltaTime) {
    UpdateFade(deltaTime);
    FollowFade();
}

void RenderedChunkSections::FollowFade() {
    // After DestroyResources there is nothing to draw, yet the side may still be in the fading
    // list and get updates.
    if (!renderers) {
        return;
    }
    if (UsesFadingMaterial()) {
        renderers->ShowFading(FadeOpacity());
    } else {
        renderers->ShowOpaque();
    }
}

const std::vector<RenderedChunkSections*>& RenderedChunkSections::Live() {
    return LiveSections();
}

const std::vector<RenderedChunkSections*>& RenderedChunkSections::Fading() {
    return FadingSections();
}

void RenderedChunkSections::ForgetFinishedFades() {
    std::erase_if(FadingSections(), [](RenderedChunkSections* sections) {
        if (sections->FadeRunning()) {
            return false;
        }
        // Clearing the flag along with the entry lets a later fade list the side again.
        sections->inFading = false;
        return true;
    });
}

std::function<std::unique_ptr<ChunkSceneSide>(Chunk&)> MakeRenderedSceneSides(
    int32_t sectionCount, std::vector<std::shared_ptr<Engine::Material>> chunkMaterials) {
    // The function keeps its own copy of the material list, and the sides it makes share those
    // materials.
    return [sectionCount, materials = std::move(chunkMaterials)](Chunk& chunk) {
        return std::make_unique<RenderedChunkSections>(chunk, sectionCount, materials);
    };
}

void ChunkFadeDriver::Update() {
    // A finished fade tells its chunk, which may touch other chunks' sides;
    // walk a copy.
    const std::vector<RenderedChunkSections*> fading = RenderedChunkSections::Fading();
    const float deltaTime = Engine::Time::deltaTime();
    for (RenderedChunkSections* sections : fading) {
        sections->Update(deltaTime);
    }
    // Dropping comes after the loop, so a fade that ended in this frame has already had its last
    // picture set.
    RenderedChunkSections::ForgetFinishedFades();
}

}  // namespace Delvemark::App
