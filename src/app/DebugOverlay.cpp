/*
 * Keeps a small text panel of live figures on screen. Awake prepares a mesh renderer on the
 * component's own object, and Update then runs the cycle: count the frame, apply the toggle key,
 * gather the figures, compose the text and rebuild the mesh if the text differs. The last text
 * drawn is kept as the test for that, so an unchanged panel costs no mesh work.
 */
#include "app/DebugOverlay.h"

#include <fmt/format.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "world/ChunkManager.h"

namespace Delvemark::App {
namespace {

// Adds both pools of every priority, so an entry counts whichever pool holds it. Two priorities
// with 3 and 0 in the main pool and 2 and 1 waiting give 6.
size_t QueueLength(const ChunkQueue& queue) {
    size_t length = 0;
    for (int32_t priority = 0; priority < queue.PriorityCount(); priority++) {
        length += queue.MainPoolRemaining(priority) + queue.WaitingPoolCount(priority);
    }
    return length;
}

constexpr float Margin = 6.0f;

}  // namespace

void DebugOverlay::Awake() {
    // A renderer already on the object is reused, and its mesh and materials are replaced below.
    panel = gameObject().GetComponent<Engine::MeshRenderer>();
    if (panel == nullptr) {
        panel = &gameObject().AddComponent<Engine::MeshRenderer>();
    }
    panel->screenSpace = true;
    panel->mesh = std::make_shared<Engine::Mesh>();
    panel->materials = {std::make_shared<Engine::Material>(Engine::ShaderKind::UnlitColor,
                                                           Engine::RenderQueue::Overlay)};
    panel->SetEnabled(visible);
}

void DebugOverlay::Update() {
    // Frames are counted while the panel is hidden too, so the rate is already current when it
    // opens.
    frameRate.AddFrame(Engine::Time::unscaledDeltaTime());
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F3)) {
        visible = !visible;
    }
    if (panel == nullptr) {
        return;
    }
    // The visible field is public, so it can change without the key; comparing it with the
    // renderer's own state catches both cases.
    if (panel->enabled() != visible) {
        panel->SetEnabled(visible);
    }
    if (visible) {
        const std::string newText = ComposeText(GatherStats());
        if (newText != text) {
            Rebuild(newText);
        }
    }
}

DebugOverlayStats DebugOverlay::GatherStats() const {
    DebugOverlayStats stats;
    stats.framesPerSecond = frameRate.FramesPerSecond();
    stats.millisecondsPerFrame = frameRate.MillisecondsPerFrame();
    // Without a main camera the position stays at zero.
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        stats.position = camera->transform().position();
    }
    if (ChunkManager* manager = ChunkManager::Instance) {
        stats.hasWorld = true;
        stats.chunks = manager->ChunkCount();
        // The order must match the labels in ComposeText: generate, light, mesh, build.
        stats.queueLengths = {QueueLength(manager->queues.emptyChunks),
                              QueueLength(manager->queues.chunksToLight),
                              QueueLength(manager->queues.unCalculatedChunks),
                              QueueLength(manager->queues.chunksToUpdate)};
    }
    return stats;
}

std::string DebugOverlay::ComposeText(const DebugOverlayStats& stats) {
    std::string result =
        fmt::format("{:.0f} fps  {:.1f} ms\n", stats.framesPerSecond, stats.millisecondsPerFrame);
    result += fmt::format("x {:.1f}  y {:.1f}  z {:.1f}\n", stats.position.x, stats.position.y,
                          stats.position.z);
    if (!stats.hasWorld) {
        result += "no world";
        return result;
    }
    result += fmt::format("chunks {}\n", stats.chunks);
    result += fmt::format("queues  generate {}  light {}  mesh {}  build {}", stats.queueLengths[0],
                          stats.queueLengths[1], stats.queueLengths[2], stats.queueLengths[3]);
    return result;
}

// Needs panel to be set, which Update checks before it calls this.
void DebugOverlay::Rebuild(const std::string& newText) {
    text = newText;
    Engine::Mesh& mesh = *panel->mesh;
    mesh.Clear();
    const glm::vec2 size = Engine::TextMesh::Measure(text, scale);
    // The rectangle starts at 6 and is 12 larger than the text, which starts at 12, so a border of
    // 6 remains on all sides.
    Engine::TextMesh::AppendRectangle(mesh, {Margin, Margin},
                                      size + glm::vec2(2.0f * Margin, 2.0f * Margin),
                                      {0.0f, 0.0f, 0.0f, 0.55f});
    Engine::TextMesh::AppendText(mesh, text, {2.0f * Margin, 2.0f * Margin}, scale,
                                 {1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace Delvemark::App
