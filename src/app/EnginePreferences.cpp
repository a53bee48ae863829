/*
 * Lets code written against the PreferenceStore and SceneLoader interfaces reach the engine's
 * static PlayerPrefs and SceneManager. Calls are forwarded at once with no state kept here, and
 * string views are copied into strings on the way.
 */
#include "app/EnginePreferences.h"

#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"

namespace Delvemark::App {

int32_t EnginePreferences::GetInt(std::string_view key, int32_t defaultValue) {
    return Engine::PlayerPrefs::GetInt(std::string(key), defaultValue);
}

void EnginePreferences::SetInt(std::string_view key, int32_t value) {
    Engine::PlayerPrefs::SetInt(std::string(key), value);
}

void EnginePreferences::Save() {
    Engine::PlayerPrefs::Save();
}

void EngineSceneLoader::LoadScene(std::string_view sceneName) {
    Engine::SceneManager::LoadScene(std::string(sceneName));
}

}  // namespace Delvemark::App
