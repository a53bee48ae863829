#include "app/DebugOverlay.h"
#include "app/RenderedChunkSections.h"
#include "app/Scenes.h"
#include "engine/Camera.h"
#include "engine/CameraView.h"
#include "engine/GameObject.h"
#include "engine/MathHelpers.h"
#include "engine/Transform.h"
#include "gameplay/FlyingCamera.h"

namespace Delvemark::App {
namespace {

// Above the terrain of a new world, looking slightly down.
constexpr CameraPose DefaultCameraPose{{8.0f, 80.0f, 8.0f}, 20.0f, 45.0f};
// The default view distance in blocks (8 chunks of 16), until the chunk
// manager sets its own.
constexpr float DefaultViewDistanceBlocks = 8.0f * 16.0f;

}  // namespace

GameSceneSettings& CurrentGameSceneSettings() {
    static GameSceneSettings settings;
    return settings;
}

// The world scene; the chunk manager, the player and the HUD are wired here
// as they are built. Until the player exists the camera flies freely.
void BuildGameScene(Engine::Scene& /*scene*/) {
    const CameraPose pose = CurrentGameSceneSettings().cameraPose.value_or(DefaultCameraPose);
    Engine::RenderSettings::Current().FogForViewDistance(DefaultViewDistanceBlocks);
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    camera.AddComponent<Engine::Camera>();
    camera.transform().SetPositionAndRotation(
        pose.position, Engine::MathHelpers::Euler(pose.pitchDegrees, pose.yawDegrees, 0.0f));
    camera.AddComponent<FlyingCamera>();

    Engine::GameObject& overlay = Engine::GameObject::Create("Debug Overlay");
    overlay.AddComponent<DebugOverlay>();

    // Chunks made with MakeRenderedSceneSides fade in through this.
    Engine::GameObject& chunks = Engine::GameObject::Create("Chunk Fades");
    chunks.AddComponent<ChunkFadeDriver>();
}

}  // namespace Delvemark::App
