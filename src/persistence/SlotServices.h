#pragma once

#include <cstdint>
#include <string_view>

namespace Delvemark {

// The engine's key-value preference store, as far as opening worlds needs it.
// The app wires the engine's store in; tests use an in-memory one.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    // Writes the preferences to disk.
    virtual void Save() = 0;
};

// Replaces the running scene by the named one.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual void LoadScene(std::string_view sceneName) = 0;
};

}  // namespace Delvemark
