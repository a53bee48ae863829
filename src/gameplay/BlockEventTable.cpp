/*
 * Builds one behaviour object for each handled event type and finds it again by using the type's
 * number as an array index. The constructor fills the slots and the table owns the objects, so the
 * pointers Find returns last only as long as the table does.
 */
#include "gameplay/BlockEventTable.h"

#include "gameplay/ContainerBlocks.h"
#include "gameplay/Door.h"
#include "gameplay/GrowingBlocks.h"

namespace Delvemark {

BlockEventTable::BlockEventTable() {
    // Returns the slot by reference, so the assignments below store straight into the array.
    auto at = [this](BlockEventType type) -> std::unique_ptr<BlockEvents>& {
        return eventData[static_cast<size_t>(type)];
    };
    at(BlockEventType::Default) = std::make_unique<BlockEvents>();
    // Water's own behaviour (scooping with a bucket) comes with flowing
    // water; until then it behaves like any block.
    at(BlockEventType::Water) = std::make_unique<BlockEvents>();
    at(BlockEventType::Chest) = std::make_unique<GameItems::Chest>();
    at(BlockEventType::CraftingBench) = std::make_unique<GameItems::CraftingBench>();
    at(BlockEventType::Sapling) = std::make_unique<GameItems::Sapling>();
    at(BlockEventType::Seed) = std::make_unique<GameItems::Seed>();
    at(BlockEventType::Door) = std::make_unique<Door>();
    at(BlockEventType::Furnace) = std::make_unique<GameItems::Furnace>();
    at(BlockEventType::Ladder) = std::make_unique<Ladder>();
    at(BlockEventType::FencePost) = std::make_unique<BlockEvents>();
}

BlockEvents* BlockEventTable::Find(const Block& data) const {
    if (data.type == BlockType::Last) {
        return nullptr;
    }
    const auto slot = static_cast<size_t>(data.eventType);
    // A negative event type turns into a huge size_t, so this one comparison rejects values on
    // both sides of the array.
    return slot < eventData.size() ? eventData[slot].get() : nullptr;
}

BlockEventTable& BlockEventTable::Shared() {
    static BlockEventTable table;
    return table;
}

}  // namespace Delvemark
