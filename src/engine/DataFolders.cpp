/*
 * Works out the folders for game data, preferences and temporary files from an override,
 * environment variables and defaults. The answer is computed afresh at each query, so a changed
 * override takes effect on the next call. Only paths are computed; no folder is created here.
 */
#include "engine/DataFolders.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"

namespace Engine {
namespace {

constexpr const char* ApplicationFolder = "delvemark";

std::mutex overrideMutex;
std::optional<std::filesystem::path> dataFolderOverride;

std::optional<std::filesystem::path> Environment(const char* name, bool mustBeAbsolute) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set, so the next choice in line applies.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    if (mustBeAbsolute && !path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

std::filesystem::path Home() {
    if (auto home = Environment("HOME", true)) {
        return *home;
    }
    // No home at all (a bare service account): keep the files beside the
    // working folder rather than failing.
    static std::once_flag warned;
    // Once per process, since both the data and the config folder can end up here.
    std::call_once(
        warned, [] { Log::Warning("HOME is not set; keeping game files in the current folder"); });
    return std::filesystem::current_path();
}

std::optional<std::filesystem::path> ChosenDataFolder() {
    {
        // Guards the override only; the copy to return is made while the lock is held, and the
        // environment is read after it is released.
        std::lock_guard lock(overrideMutex);
        if (dataFolderOverride) {
            return dataFolderOverride;
        }
    }
    // May be relative, unlike the XDG values: it then counts from the working folder.
    return Environment("DELVEMARK_DATA_DIR", false);
}

}  // namespace

void DataFolders::SetDataFolderOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(overrideMutex);
    dataFolderOverride = std::move(folder);
}

bool DataFolders::IsDataFolderChosen() {
    return ChosenDataFolder().has_value();
}

std::filesystem::path DataFolders::PersistentDataFolder() {
    if (auto chosen = ChosenDataFolder()) {
        // Used as it stands, with no application folder added below it.
        return *chosen;
    }
    if (auto xdg = Environment("XDG_DATA_HOME", true)) {
        return *xdg / ApplicationFolder;
    }
    return Home() / ".local" / "share" / ApplicationFolder;
}

std::filesystem::path DataFolders::ConfigFolder() {
    if (auto chosen = ChosenDataFolder()) {
        return *chosen;
    }
    if (auto xdg = Environment("XDG_CONFIG_HOME", true)) {
        return *xdg / ApplicationFolder;
    }
    return Home() / ".config" / ApplicationFolder;
}

std::filesystem::path DataFolders::TemporaryFolder() {
    std::filesystem::path fallback("/tmp");
    const std::optional<std::filesystem::path> chosen = Environment("TMPDIR", true);
    if (!chosen) {
        return fallback;
    }
    std::error_code error;
    // The overload with an error code gives false for a path that cannot be looked up, where the
    // other one would throw.
    if (std::filesystem::is_directory(*chosen, error)) {
        return *chosen;
    }
    Log::Warning(fmt::format("TMPDIR names {}, which is not a folder; using {}", chosen->string(),
                             fallback.string()));
    return fallback;
}

std::filesystem::path DataFolders::PreferencesFile() {
    return ConfigFolder() / "preferences.json";
}

}  // namespace Engine
