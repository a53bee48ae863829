/*
 * Holds the render mesh and the solid and trigger colliders of each section of a chunk, together
 * with the chunk's fade-in state. The constructor fixes the number of sections and ties their
 * colliders to the chunk, and meshes are then reached through GetSection. A fade is started or
 * jumped to its end, and UpdateFade advances it until it tells the chunk that it has finished.
 */
#include "meshing/ChunkSections.h"

#include <algorithm>

#include "world/Chunk.h"

namespace Delvemark {

// A negative section count gives an empty list instead of a huge size after the cast, and every
// render mesh gets at least one sub-mesh. The colliders keep the chunk's address, so the chunk
// must not move.
ChunkSections::ChunkSections(Chunk& chunk, int32_t sectionCount, int32_t materialCount)
    : chunk(chunk),
      origin(static_cast<float>(chunk.indexX), static_cast<float>(chunk.indexY),
             static_cast<float>(chunk.indexZ)),
      sections(static_cast<size_t>(std::max(0, sectionCount))) {
    for (Section& section : sections) {
        section.render.SetSubMeshCount(static_cast<size_t>(std::max(1, materialCount)));
        // Only drawn: nothing reads a section's render mesh back once the
        // renderer holds it.
        section.render.keepData = false;
        section.meshCollider.chunk = &chunk;
        section.meshCollider.layer = Engine::PhysicsLayers::World;
        section.triggerMeshCollider.chunk = &chunk;
        section.triggerMeshCollider.layer = Engine::PhysicsLayers::Triggers;
        section.triggerMeshCollider.isTrigger = true;
    }
}

size_t ChunkSections::RenderMeshBytes() const {
    size_t bytes = 0;
    for (const Section& section : sections) {
        bytes += section.render.HeldBytes();
    }
    return bytes;
}

size_t ChunkSections::ColliderMeshBytes() const {
    size_t bytes = 0;
    for (const Section& section : sections) {
        bytes += section.solidCollider.HeldBytes() + section.triggerCollider.HeldBytes() +
                 section.meshCollider.HeldBytes() + section.triggerMeshCollider.HeldBytes();
    }
    return bytes;
}

ChunkSections::Section* ChunkSections::GetSection(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= sections.size()) {
        return nullptr;
    }
    return &sections[static_cast<size_t>(index)];
}

// The sections stay in the list, so pointers from GetSection remain valid.
void ChunkSections::DestroyResources() {
    for (Section& section : sections) {
        section.render.Clear();
        section.solidCollider.Clear();
        section.triggerCollider.Clear();
        section.meshCollider.Forget();
        section.triggerMeshCollider.Forget();
    }
}

void ChunkSections::StartFadeIn() {
    if (hasFadeIn) {
        fading = true;
        opacity = 0.0f;
    }
}

// Fading stays on so that the next UpdateFade sees full opacity and notifies the chunk.
void ChunkSections::JumpFadeInToEnd() {
    if (hasFadeIn) {
        fading = true;
        opacity = 1.0f;
    }
}

void ChunkSections::FinishedFading() {
    hasFadeIn = false;
    fading = false;
    opacity = 1.0f;
}

void ChunkSections::UpdateFade(float deltaTime) {
    if (!fading) {
        return;
    }
    // With a duration of 2, a step of 0.5 adds 0.25 opacity; a duration of zero or less ends the
    // fade at once.
    opacity = fadeDuration > 0.0f ? std::min(1.0f, opacity + deltaTime / fadeDuration) : 1.0f;
    if (opacity >= 1.0f) {
        chunk.FinishedFading();
        // Headless chunks without the real effect still end it here.
        FinishedFading();
    }
}

}  // namespace Delvemark
