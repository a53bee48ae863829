#pragma once

#include <glm/vec3.hpp>

#include "world/Index.h"

namespace Delvemark {

// What the mesh builder asks of the systems of later issues. The mesh worker
// calls both, so implementations must be safe to call from it.
class WaterHeightSource {
public:
    virtual ~WaterHeightSource() = default;
    // The recorded height of player-placed water in a cell, 0 when none.
    virtual double GetWaterHeight(const Index& worldIndex) const = 0;
};

class BlockObjectPlacement {
public:
    virtual ~BlockObjectPlacement() = default;
    // Where, in chunk-local space, a torch's light and its attached object
    // belong once its model is placed.
    virtual void UpdateLightPosition(const Index& worldIndex, const glm::vec3& position) = 0;
    virtual void UpdateObjectPosition(const Index& worldIndex, const glm::vec3& position) = 0;
};

struct MeshingServices {
    const WaterHeightSource* water = nullptr;  // none: no player-placed water heights
    BlockObjectPlacement* objects = nullptr;   // none: torch positions are not reported
};

}  // namespace Delvemark
