/*
 * Keeps the block definitions in a table whose position is the block type, and answers lookups
 * with a usable definition whatever the value. Start reports the faults of the catalogue first,
 * then repairs the table, and last runs the hooks that need it. Lookups after that are a plain
 * index, with fallbacks for bad values, an empty table or no database at all.
 */
#include "world/BlockDatabase.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"

namespace Delvemark {

// Null until a database starts. It is not owned, and a later Start on another database takes it
// over.
BlockDatabase* BlockDatabase::Instance = nullptr;

namespace {

// Shortens every drop array to the shortest, so a faulty definition drops less
// instead of reading past an array.
void TrimDropRules(Block& block) {
    // With seven arrays of 3 and one of 2, all end at 2: the last rule is lost and the others keep
    // their pairing.
    const size_t rules =
        std::min({block.spawnOnDestroy.size(), block.spawnOnDestroyToolTypes.size(),
                  block.spawnOnDestroySubType.size(), block.spawnOnDestroyChances.size(),
                  block.minSpawnCount.size(), block.maxSpawnCount.size(), block.spawnRatios.size(),
                  block.spawnSinglePickUp.size()});
    block.spawnOnDestroy.resize(rules);
    block.spawnOnDestroyToolTypes.resize(rules);
    block.spawnOnDestroySubType.resize(rules);
    block.spawnOnDestroyChances.resize(rules);
    block.minSpawnCount.resize(rules);
    block.maxSpawnCount.resize(rules);
    block.spawnRatios.resize(rules);
    block.spawnSinglePickUp.resize(rules);
}

}  // namespace

const Block& BlockDatabase::EmptyDefinition() {
    // Static, so references to it stay valid after the call; its type stays Uncalculated.
    static const Block empty;
    return empty;
}

std::vector<std::string> BlockDatabase::CheckCatalogue(const std::vector<Block>& blocks) {
    std::vector<std::string> problems;
    if (blocks.size() != static_cast<size_t>(BlockTypeCount)) {
        problems.push_back(fmt::format("Block catalogue has {} definitions; expected {}",
                                       blocks.size(), BlockTypeCount));
    }
    for (size_t i = 0; i < blocks.size(); i++) {
        const Block& block = blocks[i];
        // A negative type becomes a huge value in this cast, so it is reported as a mismatch too.
        if (static_cast<size_t>(block.type) != i) {
            problems.push_back(fmt::format("Block definition {} has type {}", i,
                                           static_cast<int32_t>(block.type)));
        }
        if (block.DropRuleCount() < 0) {
            problems.push_back(
                fmt::format("Block definition {} ({}) has drop arrays of different lengths", i,
                            BlockTypeName(static_cast<BlockType>(i))));
        }
    }
    return problems;
}

void BlockDatabase::Start() {
    // Set first, so the hooks below can already use Find.
    Instance = this;
    for (const std::string& problem : CheckCatalogue(blocks)) {
        Engine::Log::Error(problem);
    }
    // Repairs so that play can go on: one definition per type, each naming
    // its own type, drop arrays of one length.
    if (blocks.size() > static_cast<size_t>(BlockTypeCount)) {
        blocks.resize(static_cast<size_t>(BlockTypeCount));
    }
    while (blocks.size() < static_cast<size_t>(BlockTypeCount)) {
        blocks.emplace_back();
    }
    for (size_t i = 0; i < blocks.size(); i++) {
        // The position wins over the type a definition gave itself, since lookups go by position.
        blocks[i].type = static_cast<BlockType>(i);
        if (blocks[i].DropRuleCount() < 0) {
            TrimDropRules(blocks[i]);
        }
    }
    // Entries already given are kept; only missing ones are filled in.
    blockSubTypes.resize(static_cast<size_t>(BlockTypeCount), BlockSubType::Shovelled);
    customMeshData.resize(static_cast<size_t>(BlockTypeCount));
    // A hook must not add to onStarted, as growing the vector would invalidate this loop.
    for (const std::function<void()>& started : onStarted) {
        started();
    }
}

const Block& BlockDatabase::GetBlock(BlockType blockType) const {
    return GetBlock(static_cast<int32_t>(blockType));
}

const Block& BlockDatabase::GetBlock(int32_t blockType) const {
    if (blocks.empty()) {
        return EmptyDefinition();
    }
    // The size test matters before Start, when the table may still be short.
    if (!IsRealBlockType(blockType) || static_cast<size_t>(blockType) >= blocks.size()) {
        return blocks[0];
    }
    return blocks[static_cast<size_t>(blockType)];
}

BlockSubType BlockDatabase::GetBlockSubType(BlockType blockType) const {
    const auto value = static_cast<int32_t>(blockType);
    if (!IsRealBlockType(value) || static_cast<size_t>(value) >= blockSubTypes.size()) {
        return BlockSubType::Shovelled;
    }
    return blockSubTypes[static_cast<size_t>(value)];
}

const Block& BlockDatabase::Find(BlockType blockType) {
    const BlockDatabase* database = Instance;
    return database == nullptr ? EmptyDefinition() : database->GetBlock(blockType);
}

}  // namespace Delvemark
