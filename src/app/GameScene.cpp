#include "app/Scenes.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace Delvemark::App {

// The world scene; the chunk manager, the player and the HUD are wired here
// as they are built.
void BuildGameScene(Engine::Scene& /*scene*/) {
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    camera.AddComponent<Engine::Camera>();
}

}  // namespace Delvemark::App
