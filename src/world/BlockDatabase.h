#pragma once

#include <functional>
#include <string>
#include <vector>

#include "world/Block.h"
#include "world/CustomMeshData.h"
#include "world/ToolType.h"

namespace Delvemark {

// The scene's list of block definitions, indexed by BlockType value.
class BlockDatabase {
public:
    static BlockDatabase* Instance;

    std::vector<Block> blocks;
    std::vector<CustomMeshData> customMeshData;
    // A block's model where it is shown on its own (held, dropped, in an
    // item's picture) and differs from its look in the world, whose moving
    // parts are objects of their own; empty for all other types.
    std::vector<CustomMeshData> heldMeshData;
    std::vector<BlockSubType> blockSubTypes;

    // Runs when the component starts: sets Instance, checks the catalogue
    // (logging every fault) and then runs the start-up hooks that need the
    // definitions (structure templates, the terrain generator).
    void Start();
    std::vector<std::function<void()>> onStarted;

    // Problems of a catalogue: a definition whose type differs from its index,
    // drop arrays of different lengths, a missing or extra definition. Empty when sound.
    static std::vector<std::string> CheckCatalogue(const std::vector<Block>& blocks);

    // The definition of a type; any value outside 0...LastRealBlockType reads as definition 0,
    // so no stored or loaded value can index past the table.
    const Block& GetBlock(BlockType blockType) const;
    const Block& GetBlock(int32_t blockType) const;
    BlockSubType GetBlockSubType(BlockType blockType) const;

    // GetBlock of the current Instance; the empty definition when there is none.
    static const Block& Find(BlockType blockType);

private:
    static const Block& EmptyDefinition();
};

}  // namespace Delvemark
