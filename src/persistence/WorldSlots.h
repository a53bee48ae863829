#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SaveFileEntry.h"
#include "world/WorldSeed.h"

namespace Delvemark {

class Saving;

// The world list behind the world select screen: which save slots hold a world,
// preparing a new world in the lowest free slot or an existing one for opening,
// and deleting one. A slot is in use exactly when its world folder exists. The
// store given is the menu scene's, which sits on the shared slot -1. Which scene
// then opens is the app's decision.
class WorldSlots {
public:
    static constexpr std::string_view MaxSaveFiles = "maxSaveFiles";
    // A damaged shared file must not make the list build millions of entries.
    static constexpr int32_t MaxListedSlots = 1000;

    explicit WorldSlots(Saving& sharedStore);

    // Screen start: selects slot -1 and makes room for every slot up to the
    // highest one ever created.
    void Start();
    // One entry per slot from 0 to minFilesToShow - 1.
    std::vector<SaveFileEntry> Show();

    bool IsSlotEmpty(int32_t index) const;
    int32_t FirstFreeSlot() const;
    // The seed a world was created with (its seed file), else the one its
    // store holds when that line can be trusted; none when neither knows.
    std::optional<WorldSeed> StoredWorldSeed(int32_t index) const;

    // Takes the lowest free slot, clears any save file left there by a world whose
    // folder went missing and stores the seed when one was chosen (otherwise the
    // world gets GameData's default when it first opens). Returns the slot.
    int32_t StartNewGame(std::optional<WorldSeed> seed = std::nullopt);
    // Readies a slot for opening: the shared store saves and moves onto it.
    void LoadWorld(int32_t index);
    // The deletion itself, once the player confirmed it: the world folder, the
    // slot's save file and the world's name. A folder that is already gone does
    // not stop the rest. False when the folder could not be deleted (then nothing
    // else is touched, so the world stays whole) or the slot is not a world's.
    bool DeleteWorldFile(int32_t index);

    int32_t minFilesToShow = 0;

private:
    void SelectSavingFirst(int32_t slot);

    Saving& saving;
};

}  // namespace Delvemark
