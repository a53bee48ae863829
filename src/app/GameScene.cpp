#include "app/DebugOverlay.h"
#include "app/GameWorld.h"
#include "app/RenderedChunkSections.h"
#include "app/Scenes.h"
#include "content/GameSounds.h"
#include "content/HudSprites.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/Player.h"
#include "screens/PlayerHud.h"

namespace Delvemark::App {

GameSceneSettings& CurrentGameSceneSettings() {
    static GameSceneSettings settings;
    return settings;
}

// The world scene: the open world, the player carrying the main camera (it
// walks with the character motor, or in a headless walk follows its scripted
// route), the HUD and the sound effects. A camera pose from the command line
// puts the player there, flying, instead of on its saved or new place.
void BuildGameScene(Engine::Scene& /*scene*/) {
    GameWorldOptions options = CurrentGameWorldOptions();
    if (const auto& pose = CurrentGameSceneSettings().cameraPose) {
        options.session.startPose = StartPose{pose->position, pose->pitchDegrees, pose->yawDegrees};
    }
    const GameWorldObjects world = AddWorldAndPlayer(options);
    Screens::HudBars& hud = Screens::AddPlayerHud(*world.player);
    hud.sprites = HudSprites::Create();

    // Made once per run: a world opened again reuses them.
    static const SoundEffectSet soundEffects = BuildSoundEffects();
    AddSoundEffects(soundEffects);

    Engine::GameObject& overlay = Engine::GameObject::Create("Debug Overlay");
    overlay.AddComponent<DebugOverlay>();

    // Chunks made with MakeRenderedSceneSides fade in through this.
    Engine::GameObject& chunks = Engine::GameObject::Create("Chunk Fades");
    chunks.AddComponent<ChunkFadeDriver>();
}

}  // namespace Delvemark::App
