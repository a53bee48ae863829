/*
 * Keeps typed preferences in one process-wide map, loaded from a JSON file on first access and
 * written back only by Save. Public calls that touch the store take its mutex, and those that read
 * or change values run EnsureLoaded before looking at the map. Changes set a dirty flag, which
 * Save uses to skip needless writes and clears after a successful one. UseFile resets this cycle
 * for another path.
 */
#include "engine/PlayerPrefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/DataFolders.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace Engine {
namespace {

using Value = std::variant<int, float, std::string>;

// File layout: {"ints": {key: n}, "floats": {key: x}, "strings": {key: "s"}}.
struct Store {
    // Guards all the fields below. It is not recursive, so PathOf and EnsureLoaded expect the
    // caller to hold it and do not lock it themselves.
    std::mutex mutex;
    // Empty until UseFile is called; PathOf then falls back to the default preferences file.
    std::optional<std::filesystem::path> path;
    // One map for all types, so setting a key with another type replaces the old value.
    std::map<std::string, Value> values;
    // Means that a load was attempted, not that it succeeded.
    bool loaded = false;
    // True while the map holds changes that have not been written.
    bool dirty = false;
};

// A function-local static is built on the first call, and the language makes that safe across
// threads.
Store& TheStore() {
    static Store store;
    return store;
}

std::filesystem::path PathOf(Store& store) {
    return store.path ? *store.path : DataFolders::PreferencesFile();
}

// Throws at the first entry that does not fit, possibly after adding others, so the caller passes
// a map it can throw away.
void ReadInto(std::map<std::string, Value>& values, const nlohmann::json& document) {
    if (!document.is_object()) {
        throw std::runtime_error("the top level is not an object");
    }
    for (const auto& [section, entries] : document.items()) {
        if (!entries.is_object()) {
            throw std::runtime_error(fmt::format("\"{}\" is not an object", section));
        }
        for (const auto& [key, value] : entries.items()) {
            if (section == "ints" && value.is_number_integer()) {
                const auto number = value.get<int64_t>();
                // Checked before narrowing: 3000000000 is rejected instead of turning into some
                // other int.
                if (number < INT32_MIN || number > INT32_MAX) {
                    throw std::runtime_error(fmt::format("int \"{}\" is out of range", key));
                }
                values[key] = static_cast<int>(number);
            } else if (section == "floats" && value.is_number()) {
                // Past the float range the conversion is undefined, and the
                // infinity it gives in practice would be saved as null, making
                // the next load reject the whole file.
                const auto number = value.get<double>();
                if (!(std::abs(number) <= std::numeric_limits<float>::max())) {
                    throw std::runtime_error(fmt::format("float \"{}\" is out of range", key));
                }
                values[key] = static_cast<float>(number);
            } else if (section == "strings" && value.is_string()) {
                values[key] = value.get<std::string>();
            } else {
                // An entry in a section with an unknown name ends up here too; an empty unknown
                // section passes.
                throw std::runtime_error(
                    fmt::format("\"{}\" in \"{}\" has the wrong type", key, section));
            }
        }
    }
}

void EnsureLoaded(Store& store) {
    if (store.loaded) {
        return;
    }
    // Set before reading, so a missing or broken file is not read and reported again on each
    // access.
    store.loaded = true;
    store.values.clear();
    const std::filesystem::path path = PathOf(store);
    const std::optional<std::string> text = FileSystem::ReadText(path);
    if (!text) {
        return;  // first run
    }
    try {
        // Filled separately and moved in only when complete, so a failure halfway leaves the store
        // empty rather than partly loaded. The dirty flag stays false, so Save leaves the broken
        // file alone until something changes.
        std::map<std::string, Value> values;
        ReadInto(values, nlohmann::json::parse(*text));
        store.values = std::move(values);
    } catch (const std::exception& error) {
        Log::Error(fmt::format("Preferences file {} is unreadable ({}); using default preferences",
                               path.string(), error.what()));
    }
}

template <class T>
T Get(const std::string& key, T defaultValue) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    auto found = store.values.find(key);
    if (found == store.values.end()) {
        return defaultValue;
    }
    // get_if gives null when the key holds another type: GetFloat on a stored int returns the
    // default, with no conversion.
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

void Set(const std::string& key, Value value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    store.values[key] = std::move(value);
    // Set even when the new value equals the old one.
    store.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Get(key, defaultValue);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Get(key, defaultValue);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no NaN or infinity; such a value would not survive a save.
        Log::Warning(fmt::format("Preference {} not set: {} is not a finite number", key, value));
        // A value already stored under the key stays as it was.
        return;
    }
    Set(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    return store.values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    // Deleting an absent key does not cause a write.
    if (store.values.erase(key) > 0) {
        store.dirty = true;
    }
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Needed although the values are dropped at once: with loaded still false, Save would skip the
    // write and the next read would bring the old values back.
    EnsureLoaded(store);
    store.values.clear();
    store.dirty = true;
}

// The lock is held through the file write, so other preference calls wait for it.
bool PlayerPrefs::Save() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Every change loads the store first, so an unloaded store has nothing to write.
    if (!store.loaded || !store.dirty) {
        return true;
    }
    // Sections start as empty objects because ReadInto rejects a section that is null.
    nlohmann::json document = {{"ints", nlohmann::json::object()},
                               {"floats", nlohmann::json::object()},
                               {"strings", nlohmann::json::object()}};
    for (const auto& [key, value] : store.values) {
        if (const int* number = std::get_if<int>(&value)) {
            document["ints"][key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            // The float widens to a double exactly, so narrowing it on the next load restores the
            // same value.
            document["floats"][key] = *real;
        } else {
            document["strings"][key] = std::get<std::string>(value);
        }
    }
    const std::filesystem::path path = PathOf(store);
    // Both failure returns leave the dirty flag set, so a later Save tries again.
    if (!FileSystem::EnsureDirectory(path.parent_path())) {
        return false;
    }
    // Keys and strings may be any bytes; invalid UTF-8 is replaced rather
    // than making the whole save fail.
    const std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!FileSystem::WriteTextAtomically(path, text)) {
        return false;
    }
    store.dirty = false;
    return true;
}

void PlayerPrefs::UseFile(const std::filesystem::path& path) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.path = path;
    // No file is touched here; the next access loads from the new path.
    store.loaded = false;
    store.dirty = false;
    store.values.clear();
}

std::filesystem::path PlayerPrefs::FilePath() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return PathOf(store);
}

}  // namespace Engine
