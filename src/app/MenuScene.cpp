#include "app/Scenes.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace Delvemark::App {

// The main menu; its screens (world list, options, statistics) are added
// here as they are built.
void BuildMenuScene(Engine::Scene& /*scene*/) {
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    camera.AddComponent<Engine::Camera>();
}

}  // namespace Delvemark::App
