/*
 * Builds a save slot's paths and looks for region files in its world folder, creating nothing on
 * disk. Slot 3 gives Worlds/Save3.sav and Worlds/world3.
 */
#include "persistence/SavePaths.h"

#include <string>
#include <system_error>

namespace Delvemark {

SlotPaths SlotPaths::For(const std::filesystem::path& dataFolder, int32_t slot) {
    SlotPaths paths;
    paths.worldsFolder = dataFolder / "Worlds";
    paths.saveFile = paths.worldsFolder / ("Save" + std::to_string(slot) + ".sav");
    paths.worldFolder = paths.worldsFolder / ("world" + std::to_string(slot));
    return paths;
}

std::filesystem::path SlotPaths::RegionFile(const Index& regionIndex) const {
    // The prefix and ending must match those HoldsRegionFiles looks for.
    return worldFolder / ("region" + regionIndex.ToString() + ".dmd");
}

bool SlotPaths::HoldsRegionFiles() const {
    // With an error code the iterator does not throw on a missing folder; the loop is skipped and
    // the answer is false.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(worldFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with("region") && name.ends_with(".dmd")) {
            return true;
        }
    }
    return false;
}

}  // namespace Delvemark
