#include "app/GameWorld.h"
#include "app/Scenes.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Delvemark::App {

// The world scene: the open world, the player carrying the main camera, and
// the HUD as it is built.
void BuildGameScene(Engine::Scene& /*scene*/) {
    const GameWorldObjects world = AddWorldAndPlayer(CurrentGameWorldOptions());
    Engine::GameObject& camera =
        Engine::GameObject::Create("Main Camera", &world.playerObject->transform());
    camera.AddComponent<Engine::Camera>();
}

}  // namespace Delvemark::App
