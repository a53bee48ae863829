#include "app/EnginePreferences.h"

#include "engine/PlayerPrefs.h"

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

}  // namespace Delvemark::App
