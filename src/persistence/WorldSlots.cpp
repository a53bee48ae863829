/*
 * Keeps the list of worlds by combining two sources: the world folders on disk, which decide
 * whether a slot is taken, and the shared store, which remembers the highest slot and the worlds'
 * names. The one store moves between slots, so the methods that work on a world's slot save first,
 * switch, and, except for LoadWorld, return to a shared slot afterwards. Start must run before
 * Show for the recorded slots to be listed.
 */
#include "persistence/WorldSlots.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/GameData.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "persistence/WorldSeedFile.h"

namespace Delvemark {

WorldSlots::WorldSlots(Saving& sharedStore) : saving(sharedStore) {}

void WorldSlots::Start() {
    saving.SetSaveFileNumber(-1);
    int32_t highest = saving.GetInt(MaxSaveFiles);
    if (highest >= MaxListedSlots) {
        Engine::Log::Warning(
            fmt::format("The shared save file claims {} worlds; listing the first {}", highest,
                        MaxListedSlots));
        // The stored value is a slot index, not a count: 999 here becomes 1000 entries below.
        highest = MaxListedSlots - 1;
    }
    // Only ever raises the count, so a larger value set from outside stays.
    minFilesToShow = std::max(minFilesToShow, highest + 1);
}

std::vector<SaveFileEntry> WorldSlots::Show() {
    std::vector<SaveFileEntry> entries;
    // The field is public and signed; a negative value cast to size_t would ask for an enormous
    // reservation.
    entries.reserve(static_cast<size_t>(std::max(minFilesToShow, 0)));
    for (int32_t i = 0; i < minFilesToShow; i++) {
        SaveFileEntry& entry = entries.emplace_back();
        entry.Initialise(saving, i, IsSlotEmpty(i));
    }
    return entries;
}

bool WorldSlots::IsSlotEmpty(int32_t index) const {
    std::error_code error;
    return !std::filesystem::is_directory(SlotPaths::For(saving.DataFolder(), index).worldFolder,
                                          error);
}

// Fills gaps first: with worlds in slots 0, 1 and 3 the result is 2.
int32_t WorldSlots::FirstFreeSlot() const {
    int32_t index = 0;
    while (!IsSlotEmpty(index)) {
        index++;
    }
    return index;
}

std::optional<WorldSeed> WorldSlots::StoredWorldSeed(int32_t index) const {
    const WorldSeedFile::Reading seedFile =
        WorldSeedFile::Read(SlotPaths::For(saving.DataFolder(), index).worldFolder);
    if (seedFile.outcome == WorldSeedFile::Reading::Outcome::Read) {
        return WorldSeed(seedFile.seed);
    }
    // A separate store reads the slot, so the shared one keeps its selection and its unsaved
    // changes.
    Saving worldStore(saving.DataFolder());
    worldStore.SetSaveFileNumber(index);
    worldStore.Initialise();
    const auto found = worldStore.Maps().intValues.find(GameData::WorldSeedTag);
    if (found == worldStore.Maps().intValues.end() ||
        worldStore.FileCondition().check.untrustedKeys.contains(GameData::WorldSeedTag)) {
        return std::nullopt;
    }
    return WorldSeed(found->second);
}

// Selecting a slot drops the store's unsaved changes, and the menu keeps some
// (the highest slot number) until the scene ends.
void WorldSlots::SelectSavingFirst(int32_t slot) {
    saving.Save();
    saving.SetSaveFileNumber(slot);
}

int32_t WorldSlots::StartNewGame(std::optional<WorldSeed> seed) {
    const int32_t index = FirstFreeSlot();
    const int32_t sharedSlot = saving.SaveFileNumber();

    // A save file without its world folder belongs to a world that is gone; the
    // new world must not inherit its player position or seed.
    SelectSavingFirst(index);
    std::error_code error;
    if (std::filesystem::exists(SlotPaths::For(saving.DataFolder(), index).saveFile, error)) {
        Engine::Log::Info(fmt::format("Cleared the save file left in free slot {}", index));
    }
    saving.DeleteAll();
    if (seed) {
        saving.SetInt(GameData::WorldSeedTag, seed->value);
        // Must come before the switch back below, which would drop the seed just set.
        saving.Save();
    }
    saving.SetSaveFileNumber(sharedSlot);

    // Read only after the return to the shared slot, where this number is kept. Filling gap 2
    // while 4 is recorded leaves it at 4.
    if (saving.GetInt(MaxSaveFiles) < index) {
        saving.SetInt(MaxSaveFiles, index);
    }
    return index;
}

void WorldSlots::LoadWorld(int32_t index) {
    // The menu's store is destroyed with the scene and then records the play time
    // of the slot it is on.
    SelectSavingFirst(index);
}

bool WorldSlots::DeleteWorldFile(int32_t index) {
    // Negative numbers are not worlds; -1 is the shared slot, whose data must not be wiped.
    if (index < 0) {
        Engine::Log::Error(fmt::format("Cannot delete slot {}: it holds no world", index));
        return false;
    }
    const SlotPaths paths = SlotPaths::For(saving.DataFolder(), index);
    std::error_code error;
    // Goes first, so that a failure returns before the stores are touched. A folder that does not
    // exist sets no error.
    std::filesystem::remove_all(paths.worldFolder, error);
    if (error) {
        Engine::Log::Error(fmt::format("Failed to delete world folder {}: {}",
                                       paths.worldFolder.string(), error.message()));
        return false;
    }
    SelectSavingFirst(index);
    saving.DeleteAll();
    // World names are kept under the shared slot, so the key can be removed only after this
    // switch.
    saving.SetSaveFileNumber(-1);
    saving.DeleteKey(SaveFileEntry::WorldNameKey(index));
    saving.Save();
    return true;
}

}  // namespace Delvemark
