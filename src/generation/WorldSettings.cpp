/*
 * Derives the two computed world heights from the configured ones and rejects settings that
 * generation cannot run with, reporting the first that fails.
 */
#include "generation/WorldSettings.h"

namespace Delvemark {

void WorldSettings::Initialise(int32_t chunkHeight) {
    totalWorldHeight = seaLevel + maxTerrainHeight;
    // Sea level 86 with chunks 16 high gives row 5; a height of zero or less gives row 0 instead
    // of a division by zero.
    groundLevelChunkY = chunkHeight > 0 ? seaLevel / chunkHeight : 0;
}

std::string WorldSettings::Validate() const {
    if (maxBedrockLevel < 1) {
        return "maxBedrockLevel must be at least 1 (it bounds a random draw), got " +
               std::to_string(maxBedrockLevel);
    }
    if (smoothingSize < 0 || smoothingSize > 64) {
        return "smoothingSize must lie in 0...64, got " + std::to_string(smoothingSize);
    }
    if (smoothingPasses < 0) {
        return "smoothingPasses must not be negative, got " + std::to_string(smoothingPasses);
    }
    if (maxTerrainHeight < 0) {
        return "maxTerrainHeight must not be negative, got " + std::to_string(maxTerrainHeight);
    }
    return {};
}

}  // namespace Delvemark
