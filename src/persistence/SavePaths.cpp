#include "persistence/SavePaths.h"

#include <string>

namespace Delvemark {

SlotPaths SlotPaths::For(const std::filesystem::path& dataFolder, int32_t slot) {
    SlotPaths paths;
    paths.worldsFolder = dataFolder / "Worlds";
    paths.saveFile = paths.worldsFolder / ("Save" + std::to_string(slot) + ".sav");
    paths.worldFolder = paths.worldsFolder / ("world" + std::to_string(slot));
    return paths;
}

std::filesystem::path SlotPaths::RegionFile(const Index& regionIndex) const {
    return worldFolder / ("region" + regionIndex.ToString() + ".dmd");
}

}  // namespace Delvemark
