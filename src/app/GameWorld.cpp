#include "app/GameWorld.h"

#include "app/RenderedChunkSections.h"
#include "engine/GameObject.h"
#include "gameplay/Player.h"

namespace Delvemark::App {

GameWorldOptions& CurrentGameWorldOptions() {
    static GameWorldOptions options;
    return options;
}

GameWorldObjects AddWorldAndPlayer(const GameWorldOptions& options) {
    GameWorldObjects objects;
    Engine::GameObject& worldObject = Engine::GameObject::Create("World");
    objects.session = &worldObject.AddComponent<WorldSession>();
    objects.session->settings = options.session;
    // Advances the chunks' fade-in.
    worldObject.AddComponent<ChunkFadeDriver>();

    objects.playerObject = &Engine::GameObject::Create("Player");
    objects.player = &objects.playerObject->AddComponent<Player>();
    if (options.walk) {
        auto& walk = objects.playerObject->AddComponent<ScriptedWalk>();
        walk.blocksPerSecond = options.walk->blocksPerSecond;
        walk.legs = options.walk->legs;
        walk.repeat = options.walk->repeat;
        objects.player->motor = &walk;
    }
    objects.session->player = objects.player;
    return objects;
}

}  // namespace Delvemark::App
