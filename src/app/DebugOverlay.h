#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "app/FrameRateCounter.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"

namespace Delvemark::App {

// What the overlay shows.
struct DebugOverlayStats {
    float framesPerSecond = 0.0f;
    float millisecondsPerFrame = 0.0f;
    glm::vec3 position{0.0f};
    bool hasWorld = false;
    size_t chunks = 0;
    // Entries waiting in the generation, lighting, mesh calculation and
    // build queues.
    std::array<size_t, 4> queueLengths{};
};

// F3 shows and hides a panel in the top-left corner with the frame rate, the
// main camera's position, the number of chunks and the chunk pipeline's
// queue lengths. The text is drawn by a screen-space mesh renderer on the
// same object, rebuilt only when the text changes.
class DebugOverlay : public Engine::CloneableComponent<DebugOverlay> {
public:
    bool visible = false;
    float scale = 2.0f;

    void Awake() override;
    void Update() override;

    // Gathers the figures of this frame (world figures when a chunk manager runs).
    DebugOverlayStats GatherStats() const;
    static std::string ComposeText(const DebugOverlayStats& stats);
    const std::string& CurrentText() const { return text; }

private:
    void Rebuild(const std::string& newText);

    FrameRateCounter frameRate;
    std::string text;
    Engine::MeshRenderer* panel = nullptr;
};

}  // namespace Delvemark::App
