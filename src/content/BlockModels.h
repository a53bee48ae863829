#pragma once

#include <vector>

#include "world/BlockType.h"
#include "world/CustomMeshData.h"

namespace Delvemark {

// The block models the game draws instead of cubes, made from boxes and
// crossed quads in sixteenths of a block. Models take their texture layer
// from their block's first texture (ignoreUVData), so the catalogue decides
// what each looks like; only the cactus names its two layers itself.
class BlockModels {
public:
    // One record per block type 0...LastRealBlockType; types drawn as cubes get an empty one.
    static std::vector<CustomMeshData> Build();
    // Whether Build gives the type a model (the catalogue sets customMesh for
    // exactly these types).
    static bool HasModel(BlockType type);
    // The models of blocks shown on their own where they differ from the
    // world's (one record per type, most empty): a chest with its lid shut.
    static std::vector<CustomMeshData> BuildHeld();

    static CustomMeshData Torch();
    static CustomMeshData Steps();
    static CustomMeshData CornerSteps();
    static CustomMeshData Slab();
    static CustomMeshData FencePost();
    // From a post's centre (model origin) towards the next post at +z.
    static CustomMeshData FenceRailing();
    // Two blocks tall; the cell above holds a CheckNeighbour placeholder.
    static CustomMeshData Door();
    static CustomMeshData Ladder();
    static CustomMeshData Rails();
    static CustomMeshData Chest();
    static CustomMeshData OpenedChest();
    static CustomMeshData WholeChest();
    static CustomMeshData Plant();
    static CustomMeshData Cactus();
};

}  // namespace Delvemark
