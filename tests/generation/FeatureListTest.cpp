/*
 * Checks what FeatureList::Taken does to the shared write array when targets are taken in
 * different orders. ThreeTargets builds a list whose writes name their owner, and Pending reads
 * them back through each target's range, so a range left pointing at the wrong writes shows up as
 * wrong text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation/FeatureList.h"

namespace {

using Delvemark::Generators::ChunkPlace;
using Delvemark::Generators::FeatureList;

// Three targets taking 2, 3 and 1 writes; each write's x names its target
// and y counts within it.
FeatureList ThreeTargets() {
    FeatureList list;
    const uint16_t sizes[3] = {2, 3, 1};
    for (uint16_t t = 0; t < 3; t++) {
        FeatureList::Target target;
        // The range is half open, from begin up to but not including end, and the targets lie back
        // to back: 0 to 2, 2 to 5 and 5 to 6.
        target.place = ChunkPlace{t, 0, 0};
        target.begin = static_cast<uint32_t>(list.writes.size());
        for (uint16_t k = 0; k < sizes[t]; k++) {
            FeatureList::Write write;
            write.x = t;
            write.y = k;
            list.writes.push_back(write);
        }
        target.end = static_cast<uint32_t>(list.writes.size());
        list.targets.push_back(target);
    }
    list.placements.resize(2);
    return list;
}

// What each target would apply now, as "x.y" per write.
std::vector<std::string> Pending(const FeatureList& list) {
    std::vector<std::string> pending;
    for (const FeatureList::Target& target : list.targets) {
        std::string writes;
        for (uint32_t i = target.begin; i < target.end; i++) {
            writes +=
                std::to_string(list.writes[i].x) + "." + std::to_string(list.writes[i].y) + " ";
        }
        pending.push_back(writes);
    }
    return pending;
}

TEST(FeatureListTest, ATakenTargetLetsItsWritesGoAndTheOthersKeepTheirs) {
    struct Case {
        std::vector<int> takenOrder;
        std::vector<std::string> pending;
        size_t writesLeft;
        bool spent;
    };
    // Of 6 writes, taking target 1 removes 3. Target 2's write was at index 5 and must now be
    // found among the 3 left, so its range has to move.
    const Case cases[] = {
        {{1}, {"0.0 0.1 ", "", "2.0 "}, 3, false},
        {{0}, {"", "1.0 1.1 1.2 ", "2.0 "}, 4, false},
        {{2, 0}, {"", "1.0 1.1 1.2 ", ""}, 3, false},
        {{1, 2, 0}, {"", "", ""}, 0, true},
    };
    for (const Case& c : cases) {
        FeatureList list = ThreeTargets();
        for (int t : c.takenOrder) {
            // Taken targets stay in the list with nothing pending, so the original indices remain
            // valid throughout.
            list.Taken(list.targets[static_cast<size_t>(t)]);
        }
        EXPECT_EQ(Pending(list), c.pending);
        EXPECT_EQ(list.writes.size(), c.writesLeft);
        EXPECT_EQ(list.writes.capacity(), c.writesLeft) << "no room kept for the writes let go";
        EXPECT_EQ(list.spent, c.spent);
        // Placements are kept whole until the last target is taken, then dropped together.
        EXPECT_EQ(list.placements.size(), c.spent ? 0u : 2u);
        for (int t : c.takenOrder) {
            EXPECT_TRUE(list.targets[static_cast<size_t>(t)].taken);
        }
    }
}

}  // namespace
