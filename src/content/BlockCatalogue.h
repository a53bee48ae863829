#pragma once

#include <vector>

#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/ToolType.h"

namespace Delvemark {

// The definitions of all 81 block types, indexed by type.
std::vector<Block> BuildBlockCatalogue();
// How each type is worked, indexed by type.
std::vector<BlockSubType> BuildBlockSubTypes();
// Fills a database with the catalogue; its Start() checks it.
void FillBlockDatabase(BlockDatabase& database);

}  // namespace Delvemark
