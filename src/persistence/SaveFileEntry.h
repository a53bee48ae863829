#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Delvemark {

class Saving;

// What one entry of the world list shows for a save slot: an empty slot offers
// a new game, a full one shows the world's name, when it was last played and
// its number. The world list screen draws it; the command line prints it.
struct SaveFileEntry {
    static constexpr std::string_view LastPlayTime = "lastPlayTime";
    static constexpr std::string_view WorldName = "worldName";

    int32_t fileIndex = 0;
    bool empty = true;
    std::string fileNumberLabel;
    std::string lastPlayedDateLabel;
    std::string worldName;

    // Fills the entry from the shared store (slot -1).
    void Initialise(Saving& sharedStore, int32_t index, bool isEmpty);
    // Stores the edited name in the shared store and saves it.
    static void FinishedEditingName(Saving& sharedStore, int32_t index, std::string_view name);

    static std::string WorldNameKey(int32_t index);
    static std::string LastPlayTimeKey(int32_t index);
};

}  // namespace Delvemark
