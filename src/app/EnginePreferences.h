#pragma once

#include <string>
#include <string_view>

#include "persistence/SlotServices.h"

namespace Delvemark::App {

// The world list's view of the engine's preference store.
class EnginePreferences final : public PreferenceStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    void SetInt(std::string_view key, int32_t value) override;
    void Save() override;
};

// Loads the scene the world list asks for at the end of this frame.
class EngineSceneLoader final : public SceneLoader {
public:
    void LoadScene(std::string_view sceneName) override;
};

// Remembers the scene the world list asked for, so the caller can load it
// when it is ready (before the first frame, or at the end of this one).
class RecordingSceneLoader final : public SceneLoader {
public:
    void LoadScene(std::string_view sceneName) override { requested = std::string(sceneName); }
    std::string requested;
};

}  // namespace Delvemark::App
