/*
 * Keeps the key-value maps in memory and moves them to and from the text file of the selected
 * slot. The keyed accessors and TakeSnapshot call Initialise first, which reads the file once
 * after a slot or folder has been chosen; changes then stay in the maps until TrySave turns them
 * into a snapshot and writes it. The condition recorded while loading decides, through
 * WriteRefusal, whether the file on disk may be replaced. Choosing another slot or folder empties
 * maps and condition together, so a save must come first if the changes are to last.
 */
#include "persistence/Saving.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "persistence/DateTicks.h"
#include "persistence/SavePaths.h"

namespace Delvemark {

// Points at a store without owning it; null until a store's Start has run, and again once that
// store is destroyed.
Saving* Saving::Instance = nullptr;

namespace {

// Keeps one entry on its line: the reader splits a line at its last comma and
// knows nothing of escapes, so these characters cannot be stored as they are.
std::string ReplaceCharacters(std::string_view text, std::string_view characters) {
    std::string result(text);
    // Swaps one character for one space, so the length stays the same: "\r\n" becomes two spaces.
    std::replace_if(
        result.begin(), result.end(),
        [characters](char c) { return characters.find(c) != std::string_view::npos; }, ' ');
    return result;
}

// Commas are allowed in keys because they are kept out of string values: a line "a,b,5" split at
// its last comma gives back key "a,b" and value "5".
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

// Writes nothing; saving is left to OnDestroy. The check stops an older store from clearing
// Instance after a newer one has taken it over.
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
    SaveAndRecordPlayTime();
}

Engine::FileWrite Saving::SaveAndRecordPlayTime() {
    Engine::FileWrite slot = TrySave();
    // Returning here leaves the slot selected and its maps filled, so the save can be tried again;
    // going on would clear them.
    if (!slot.written) {
        return slot;
    }
    // Copied before SetSaveFileNumber overwrites it. For slot 3 the time goes into the shared file
    // under "lastPlayTime3", which SetLong splits into two int entries.
    const int32_t playedSlot = saveFileNumber;
    SetSaveFileNumber(-1);
    SetLong(std::string(LastPlayTime) + std::to_string(playedSlot), clock());
    return TrySave();
}

// Clears the condition too, so a refusal that concerned the old folder's file does not block the
// new one. The two paths keep their old values until the next Initialise.
void Saving::SetDataFolder(std::filesystem::path folder) {
    dataFolder = std::move(folder);
    dataLoaded = false;
    maps.Clear();
    condition = {};
}

void Saving::SetSaveFileNumber(int32_t number) {
    saveFileNumber = number;
    dataLoaded = false;
    maps.Clear();
    condition = {};
}

void Saving::Initialise() {
    if (dataLoaded) {
        return;
    }
    // Set before reading and left set whatever the outcome, so a missing or unreadable file gives
    // an empty store instead of a new read on each access.
    dataLoaded = true;
    const SlotPaths paths = SlotPaths::For(dataFolder, saveFileNumber);
    savePath = paths.worldsFolder;
    saveFile = paths.saveFile;
    Engine::FileSystem::EnsureDirectory(savePath);
    LoadSavedData();
}

std::string Saving::WriteRefusal() const {
    switch (condition.found) {
        case SaveFileCondition::Found::Unreadable:
            return fmt::format("the save file {} could not be read ({}), so it is not replaced",
                               saveFile.string(), condition.failure);
        case SaveFileCondition::Found::Damaged:
            // With a copy kept aside the damaged file may be overwritten, since its contents
            // survive there.
            if (!condition.damagedCopy) {
                return fmt::format(
                    "the save file {} is damaged and no copy of it could be kept, so it is not "
                    "replaced",
                    saveFile.string());
            }
            return {};
        default:
            return {};
    }
}

bool Saving::Save() {
    return TrySave().written;
}

Engine::FileWrite Saving::TrySave() {
    // The setters load before they change anything, so an unloaded store has nothing to write.
    // This counts as success and creates no file.
    if (!dataLoaded) {
        return Engine::FileWrite{true, {}};
    }
    Engine::FileWrite written = WriteSnapshot(TakeSnapshot());
    if (written.written) {
        // The file now matches the maps, so the findings from loading no longer apply. damagedCopy
        // is kept, so the path of the copy can still be looked up.
        condition.found = SaveFileCondition::Found::Intact;
        condition.check = SaveFileCheck();
        condition.failure.clear();
    }
    return written;
}

SaveFileSnapshot Saving::TakeSnapshot() {
    // Must run before the snapshot is built: it sets both paths, fills the maps and records the
    // condition that WriteRefusal reads.
    Initialise();
    return SaveFileSnapshot{savePath, saveFile, SaveFileText::Write(maps), WriteRefusal()};
}

// Works from the snapshot alone and touches no member, so the maps may go on changing while
// another thread writes. A refusal or folder failure is logged here; the result of the write
// itself goes back to the caller.
Engine::FileWrite Saving::WriteSnapshot(const SaveFileSnapshot& snapshot) {
    if (!snapshot.refusal.empty()) {
        Engine::Log::Error(fmt::format("Not saving: {}", snapshot.refusal));
        return Engine::FileWrite{false, snapshot.refusal};
    }
    const std::string folderFailure = Engine::FileSystem::TryEnsureDirectory(snapshot.folder);
    if (!folderFailure.empty()) {
        Engine::Log::Error(folderFailure);
        return Engine::FileWrite{false, folderFailure};
    }
    return Engine::FileSystem::TryWriteTextAtomically(snapshot.file, snapshot.text);
}

void Saving::LoadSavedData() {
    Engine::FileRead read = Engine::FileSystem::ReadRegularFile(saveFile, MaxSaveFileBytes);
    switch (read.outcome) {
        case Engine::FileRead::Outcome::Missing:
            condition.found = SaveFileCondition::Found::Missing;
            return;
        case Engine::FileRead::Outcome::Failed:
            condition.found = SaveFileCondition::Found::Unreadable;
            condition.failure = read.failure;
            Engine::Log::Error(fmt::format("Could not read save file {}: {}; it is left as it is",
                                           saveFile.string(), read.failure));
            return;
        case Engine::FileRead::Outcome::Read:
            break;
    }
    // A view into read.bytes, not a copy, so read must outlive the parsing. The same bytes go to
    // KeepDamagedCopy below, without reading the file a second time.
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()),
                                read.bytes.size());
    condition.check = SaveFileText::Read(text, maps, saveFile.string());
    if (!condition.check.Damaged()) {
        condition.found = SaveFileCondition::Found::Intact;
        return;
    }
    // Whatever Read put into the maps stays there, so the store goes on with what was recovered.
    condition.found = SaveFileCondition::Found::Damaged;
    condition.damagedCopy = Engine::FileSystem::KeepDamagedCopy(saveFile, read.bytes);
    Engine::Log::Warning(fmt::format(
        "Save file {} is damaged: {}; {}", saveFile.string(), condition.check.Summary(),
        condition.damagedCopy ? "a copy of it is kept as " + condition.damagedCopy->string()
                              : std::string("no copy of it could be kept, so it is not replaced")));
}

void Saving::ReportCorrupt(std::string_view key) const {
    Engine::Log::Error(
        fmt::format("Corrupt preference file for {} (save file {})", key, saveFile.string()));
}

void Saving::ReportDecode(std::string_view key, ArrayDecodeResult result,
                          std::string_view typeName) const {
    switch (result) {
        case ArrayDecodeResult::Ok:
            break;
        case ArrayDecodeResult::Corrupt:
            ReportCorrupt(key);
            break;
        case ArrayDecodeResult::WrongType:
            Engine::Log::Error(fmt::format("{} is not a {} array (save file {})", key, typeName,
                                           saveFile.string()));
            break;
    }
}

// The three maps are separate, so one key can be present in more than one of them at once.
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
    // Logged before safeKey is moved from below.
    Engine::Log::Warning(
        fmt::format("Replaced commas and line breaks with spaces in the value of \"{}\"", safeKey));
    maps.stringValues.insert_or_assign(std::move(safeKey),
                                       ReplaceCharacters(value, LineBreaksAndCommas));
}

// A missing key gives -1, the same as a stored -1; only HasKey tells them apart.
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

// Removes the key from all three maps, since a setter for one type leaves entries of the other
// types alone.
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
    // A file that is already absent sets no error and takes the branch below.
    if (error) {
        Engine::Log::Error(
            fmt::format("Failed to delete save file {}: {}", saveFile.string(), error.message()));
    } else {
        // With the file gone there is nothing left to protect, so an earlier refusal is lifted.
        // When deletion fails the condition stays, and a refusal with it.
        condition = SaveFileCondition();
        condition.found = SaveFileCondition::Found::Missing;
    }
    maps.Clear();
}

}  // namespace Delvemark
