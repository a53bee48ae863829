#include "app/DebugOverlay.h"
#include "app/GameScreens.h"
#include "app/GameWorld.h"
#include "app/RenderedChunkSections.h"
#include "app/Scenes.h"
#include "app/WorldSession.h"
#include "content/GameSounds.h"
#include "content/HudSprites.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/Player.h"
#include "meshing/MiniMap.h"
#include "screens/PlayerHud.h"

namespace Delvemark::App {

GameSceneSettings& CurrentGameSceneSettings() {
    static GameSceneSettings settings;
    return settings;
}

namespace {

// At the HUD's right edge; it shows and hides with the HUD.
void AddMiniMap(Screens::HudBars& hud, Player& player) {
    auto& map = hud.gameObject().AddComponent<MiniMap>();
    map.groundLevel = [] {
        const WorldSession* session = WorldSession::OpenWorld();
        const WorldSettings* layout = session != nullptr ? session->Layout() : nullptr;
        return layout != nullptr ? layout->groundLevelChunkY : 0;
    };
    map.playerPosition = [&player] { return player.transform().position(); };
    map.playerHeading = [&player] { return player.transform().eulerAngles().y; };
    map.playerEnabled = [&player] { return player.isActiveAndEnabled(); };
    map.hudNode = [&hud] { return hud.Overlay(); };
}

}  // namespace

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
    AddMiniMap(hud, *world.player);

    AddGameScreens(world, hud);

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
