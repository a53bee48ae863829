#pragma once

#include <cstdint>
#include <string>

namespace Delvemark {

// The vertical layout of a world.
struct WorldSettings {
    int32_t groundLevelChunkY = 0;  // chunk row holding sea level; set by Initialise
    int32_t totalWorldHeight = 0;   // seaLevel + maxTerrainHeight; set by Initialise
    int32_t seaLevel = 86;          // water fills y < seaLevel
    int32_t cavesLevel = 70;        // below this the player counts as underground
    int32_t maxTerrainHeight = 12;  // no block is generated at y >= seaLevel + maxTerrainHeight
    int32_t maxBedrockLevel = 3;    // bedrock may appear at y < maxBedrockLevel
    int32_t smoothingPasses = 1;
    int32_t smoothingSize = 1;  // smoothing radius, and the border heights are computed for

    // Integer division, rounding toward zero as the chunk rows do.
    void Initialise(int32_t chunkHeight);

    // Values that bound random draws or array sizes; empty when usable, else
    // the reason the world cannot start.
    std::string Validate() const;
};

}  // namespace Delvemark
