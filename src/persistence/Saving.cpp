#include "persistence/Saving.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "persistence/DateTicks.h"
#include "persistence/SavePaths.h"

namespace Delvemark {

Saving* Saving::Instance = nullptr;

namespace {

// Keeps one entry on its line: the reader splits a line at its last comma and
// knows nothing of escapes, so these characters cannot be stored as they are.
std::string ReplaceCharacters(std::string_view text, std::string_view characters) {
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(),
        [characters](char c) { return characters.find(c) != std::string_view::npos; }, ' ');
    return result;
}

constexpr std::string_view LineBreaks = "\r\n";
constexpr std::string_view LineBreaksAndCommas = "\r\n,";

std::string SafeKey(std::string_view key) {
    if (key.find_first_of(LineBreaks) == std::string_view::npos) {
        return std::string(key);
    }
    std::string safe = ReplaceCharacters(key, LineBreaks);
    Engine::Log::Warning(
        fmt::format("Replaced line breaks with spaces in the save key \"{}\"", safe));
    return safe;
}

}  // namespace

Saving::Saving(std::filesystem::path dataFolder)
    : clock(DateTicks::LocalNow), dataFolder(std::move(dataFolder)) {}

Saving::~Saving() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void Saving::Start() {
    Instance = this;
    Initialise();
}

void Saving::OnDestroy() {
    Save();
    const int32_t playedSlot = saveFileNumber;
    SetSaveFileNumber(-1);
    SetLong(std::string(LastPlayTime) + std::to_string(playedSlot), clock());
    Save();
}

void Saving::SetDataFolder(std::filesystem::path folder) {
    dataFolder = std::move(folder);
    dataLoaded = false;
    maps.Clear();
}

void Saving::SetSaveFileNumber(int32_t number) {
    saveFileNumber = number;
    dataLoaded = false;
    maps.Clear();
}

void Saving::Initialise() {
    if (dataLoaded) {
        return;
    }
    dataLoaded = true;
    const SlotPaths paths = SlotPaths::For(dataFolder, saveFileNumber);
    savePath = paths.worldsFolder;
    saveFile = paths.saveFile;
    Engine::FileSystem::EnsureDirectory(savePath);
    LoadSavedData();
}

bool Saving::Save() {
    if (!dataLoaded) {
        return true;
    }
    if (!Engine::FileSystem::EnsureDirectory(savePath)) {
        return false;
    }
    return Engine::FileSystem::WriteTextAtomically(saveFile, SaveFileText::Write(maps));
}

void Saving::LoadSavedData() {
    const auto text = Engine::FileSystem::ReadText(saveFile);
    if (!text) {
        return;
    }
    SaveFileText::Read(*text, maps, saveFile.string());
}

bool Saving::HasKey(std::string_view key) {
    Initialise();
    return maps.intValues.contains(key) || maps.floatValues.contains(key) ||
           maps.stringValues.contains(key);
}

void Saving::SetInt(std::string_view key, int32_t value) {
    Initialise();
    maps.intValues.insert_or_assign(SafeKey(key), value);
}

void Saving::SetFloat(std::string_view key, float value) {
    Initialise();
    maps.floatValues.insert_or_assign(SafeKey(key), value);
}

void Saving::SetString(std::string_view key, std::string_view value) {
    Initialise();
    std::string safeKey = SafeKey(key);
    if (value.find_first_of(LineBreaksAndCommas) == std::string_view::npos) {
        maps.stringValues.insert_or_assign(std::move(safeKey), std::string(value));
        return;
    }
    Engine::Log::Warning(
        fmt::format("Replaced commas and line breaks with spaces in the value of \"{}\"", safeKey));
    maps.stringValues.insert_or_assign(std::move(safeKey),
                                       ReplaceCharacters(value, LineBreaksAndCommas));
}

int32_t Saving::GetInt(std::string_view key) {
    Initialise();
    const auto found = maps.intValues.find(key);
    return found == maps.intValues.end() ? -1 : found->second;
}

float Saving::GetFloat(std::string_view key) {
    Initialise();
    const auto found = maps.floatValues.find(key);
    return found == maps.floatValues.end() ? -1.0f : found->second;
}

std::string Saving::GetString(std::string_view key) {
    Initialise();
    const auto found = maps.stringValues.find(key);
    return found == maps.stringValues.end() ? std::string() : found->second;
}

void Saving::DeleteKey(std::string_view key) {
    Initialise();
    if (const auto found = maps.intValues.find(key); found != maps.intValues.end()) {
        maps.intValues.erase(found);
    }
    if (const auto found = maps.floatValues.find(key); found != maps.floatValues.end()) {
        maps.floatValues.erase(found);
    }
    if (const auto found = maps.stringValues.find(key); found != maps.stringValues.end()) {
        maps.stringValues.erase(found);
    }
}

void Saving::DeleteAll() {
    Initialise();
    std::error_code error;
    std::filesystem::remove(saveFile, error);
    if (error) {
        Engine::Log::Error(
            fmt::format("Failed to delete save file {}: {}", saveFile.string(), error.message()));
    }
    maps.Clear();
}

}  // namespace Delvemark
