#pragma once

#include <filesystem>
#include <optional>

namespace Engine {

// Where the game keeps its files.
//
// The persistent data folder (worlds, screenshots, the log) is, first found:
//   the override (--data-dir DIR), the environment variable DELVEMARK_DATA_DIR,
//   $XDG_DATA_HOME/delvemark, ~/.local/share/delvemark.
// The config folder (preferences) is the data folder when it was chosen by
// --data-dir or DELVEMARK_DATA_DIR, so such a run touches nothing else;
// otherwise $XDG_CONFIG_HOME/delvemark or ~/.config/delvemark.
// Relative XDG values are ignored, as the XDG rules ask.
class DataFolders {
public:
    static void SetDataFolderOverride(std::optional<std::filesystem::path> folder);
    static std::filesystem::path PersistentDataFolder();
    static std::filesystem::path ConfigFolder();
    static std::filesystem::path PreferencesFile();
    // True when --data-dir or DELVEMARK_DATA_DIR chose the data folder.
    static bool IsDataFolderChosen();
    // The system's folder for temporary files: $TMPDIR when it names a folder
    // that exists, else /tmp (a warning says why). Never throws.
    static std::filesystem::path TemporaryFolder();
};

}  // namespace Engine
