#pragma once

#include <cstdint>
#include <optional>

#include "items/InventoryType.h"

namespace Delvemark {
class ItemDatabase;
}

namespace Delvemark::Screens {

class StackPlaces;

// What became of a stack an icon dropped somewhere.
enum class MoveOutcome {
    Nothing,  // dropped where it came from
    Moved,    // into an empty cell
    Merged,   // onto a stack of the same kind with room for all of it
    Swapped,  // the two cells traded their stacks
    Refused,  // the stack stays where it was, whole
};

// The rules of the drag-and-drop icons, applied to the owners' stacks:
// a whole stack or part of one (a split half) goes into an empty cell,
// merges onto a stack of the same item and block type when the sum fits
// its maximum, or trades places with a whole stack of another kind. What
// cannot be done leaves every stack as it was: nothing is ever lost, and
// coal never lands on iron bars.
class StackMoves {
public:
    explicit StackMoves(StackPlaces& places) : places(places) {}

    // Moves `amount` items (none: the whole stack) from one cell to another.
    MoveOutcome Move(const StackAddress& from, const StackAddress& to,
                     std::optional<int32_t> amount = std::nullopt);
    // The half a right click picks up: the larger half, so 5 gives 3 and leaves 2.
    static int32_t SplitHalf(int32_t count) { return count - count / 2; }

private:
    void Take(const StackAddress& from, int32_t amount);

    StackPlaces& places;
};

// "Sort and Combine": every main stack with room takes, in the order of the
// inventory list, the items of later stacks of the same kind, as many as
// fit; stacks left empty go. Each change is stored.
void CombineExcessItems(ItemDatabase& items);

}  // namespace Delvemark::Screens
