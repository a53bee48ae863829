#pragma once

#include <cstdint>
#include <string_view>

#include "app/Scenes.h"

namespace Delvemark {
class PreferenceStore;
class SceneLoader;
}  // namespace Delvemark

namespace Delvemark::App {

// Opens the game scene on a slot the world list has prepared: the slot goes to
// the preference the game scene reads ("CurrentSaveFile"), which is saved
// before the scene loads.
void OpenGameScene(int32_t slot, PreferenceStore& preferences, SceneLoader& scenes,
                   std::string_view sceneName = GameSceneName);

}  // namespace Delvemark::App
