/*
 * Ties each scene name to its builder, so that scenes are found by name.
 */
#include "app/Scenes.h"

#include "engine/SceneManager.h"

namespace Delvemark::App {

void RegisterScenes() {
    Engine::SceneManager::RegisterScene(MenuSceneName, BuildMenuScene);
    Engine::SceneManager::RegisterScene(GameSceneName, BuildGameScene);
}

}  // namespace Delvemark::App
