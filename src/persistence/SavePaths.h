#pragma once

#include <cstdint>
#include <filesystem>

#include "world/Index.h"

namespace Delvemark {

// Where one save slot lives under the application's persistent data folder:
//   <data>/Worlds/Save<N>.sav   the slot's key-value store
//   <data>/Worlds/world<N>/     its region and water files
// Slot -1 is the shared store about all worlds ("Save-1.sav"); it has no world folder
// of its own. Every path of a slot is built here so that no caller glues text together.
struct SlotPaths {
    std::filesystem::path worldsFolder;
    std::filesystem::path saveFile;
    std::filesystem::path worldFolder;

    static SlotPaths For(const std::filesystem::path& dataFolder, int32_t slot);

    // "region" + "x,y,z" + ".dmd" inside the world folder.
    std::filesystem::path RegionFile(const Index& regionIndex) const;
    // True when the world folder holds at least one region file: the world has
    // terrain of its own on disk.
    bool HoldsRegionFiles() const;
};

}  // namespace Delvemark
