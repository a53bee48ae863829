#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// The engine's key-value preference store: ints, floats and strings under
// string keys, kept in one file in the config folder (DataFolders). It is read
// on first use and written, crash-safely, by Save (the frame loop saves on
// quit). A key holds one type; reading it as another gives the default.
// A file that cannot be read gives a clear error line and empty preferences.
// Safe to use from any thread.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file when something changed; false when writing failed.
    static bool Save();

    // Uses this file from now on (forgetting unsaved changes) and reads it on
    // next use. Tests point it into a temporary folder.
    static void UseFile(const std::filesystem::path& path);
    static std::filesystem::path FilePath();
};

}  // namespace Engine
