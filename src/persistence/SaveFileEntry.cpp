/*
 * Fills one row of the world list from a shared key-value store and stores a changed world name
 * there. Keys are a fixed prefix plus the slot index, such as worldName2, and both directions
 * build them with the same helper.
 */
#include "persistence/SaveFileEntry.h"

#include "persistence/DateTicks.h"
#include "persistence/Saving.h"

namespace Delvemark {

std::string SaveFileEntry::WorldNameKey(int32_t index) {
    return std::string(WorldName) + std::to_string(index);
}

std::string SaveFileEntry::LastPlayTimeKey(int32_t index) {
    return std::string(LastPlayTime) + std::to_string(index);
}

// The texts are cleared first so that a reused entry shows nothing from its previous slot when a
// key is absent.
void SaveFileEntry::Initialise(Saving& sharedStore, int32_t index, bool isEmpty) {
    fileIndex = index;
    empty = isEmpty;
    lastPlayedDateLabel.clear();
    worldName.clear();
    if (!empty) {
        const std::string playTimeKey = LastPlayTimeKey(index);
        if (sharedStore.HasKey(playTimeKey + std::string(Saving::LowBits))) {
            lastPlayedDateLabel = DateTicks::FormatPlayTime(sharedStore.GetLong(playTimeKey));
        }
        const std::string nameKey = WorldNameKey(index);
        if (sharedStore.HasKey(nameKey)) {
            worldName = sharedStore.GetString(nameKey);
        }
    }
    // Widened before adding, so the largest index cannot overflow; slot 0 is shown as 1.
    fileNumberLabel = std::to_string(int64_t{index} + 1);
}

void SaveFileEntry::FinishedEditingName(Saving& sharedStore, int32_t index, std::string_view name) {
    sharedStore.SetString(WorldNameKey(index), name);
    sharedStore.Save();
}

}  // namespace Delvemark
