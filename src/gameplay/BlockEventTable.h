#pragma once

#include <array>
#include <memory>

#include "gameplay/BlockEvents.h"
#include "world/Block.h"

namespace Delvemark {

// One behaviour object per block event type, the plain BlockEvents for
// Default and FencePost and for water until water has its own; none for the
// event type None, so such blocks ignore the player.
class BlockEventTable final : public BlockBehaviours {
public:
    static constexpr size_t EventTypeCount = static_cast<size_t>(BlockEventType::Last);

    BlockEventTable();

    // None for a definition of type Last and for the event type None.
    BlockEvents* Find(const Block& data) const;
    BlockBehaviour* GetEventsForBlock(const Block& data) override { return Find(data); }
    // A table shared by those who look behaviours up without a camera.
    static BlockEventTable& Shared();

    std::array<std::unique_ptr<BlockEvents>, EventTypeCount> eventData;
};

}  // namespace Delvemark
