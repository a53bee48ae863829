/*
 * Stands in for the engine in tests: preferences live in a map and their saves are counted, and
 * scene names are recorded instead of loaded.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SlotServices.h"

// In-memory engine preferences that count their writes to disk.
class FakePreferences : public Delvemark::PreferenceStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue) override {
        // The map's default comparison takes std::string only, so the view is copied first.
        const auto found = values.find(std::string(key));
        return found == values.end() ? defaultValue : found->second;
    }
    void SetInt(std::string_view key, int32_t value) override { values[std::string(key)] = value; }
    void Save() override { saves++; }

    std::map<std::string, int32_t> values;
    int saves = 0;
};

class RecordingSceneLoader : public Delvemark::SceneLoader {
public:
    void LoadScene(std::string_view sceneName) override { loaded.emplace_back(sceneName); }
    std::vector<std::string> loaded;
};
