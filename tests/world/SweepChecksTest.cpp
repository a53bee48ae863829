#include <gtest/gtest.h>

#include "world/SweepChecks.h"

using Delvemark::Index;
using Delvemark::SweepChecks;

// A check again at a priority no more urgent is spared; a more urgent one,
// another row, or a place outside the grid is checked in full.
TEST(SweepChecksTest, ACheckIsSparedOnlyWhenOneAsUrgentRanBefore) {
    SweepChecks checks;
    checks.Reset(10, -4, 3);  // columns 7...13 by -7...-1
    EXPECT_FALSE(checks.CheckedAlready(Index(12, 2, -6), 4));
    struct Case {
        Index index;
        int32_t priority;
        bool spared;
    };
    const Case cases[] = {
        {Index(12, 2, -6), 4, true},   // the same again
        {Index(12, 2, -6), 6, true},   // less urgent
        {Index(12, 2, -6), 1, false},  // more urgent: checked, and noted
        {Index(12, 2, -6), 1, true},   // now as urgent as that
        {Index(12, 3, -6), 9, false},  // another row
        {Index(14, 2, -6), 9, false},  // outside the grid
        {Index(14, 2, -6), 9, false},  // ...never noted
        {Index(7, 2, -7), 0, false},   // the grid's first corner
        {Index(7, 2, -7), 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checks.WasChecked(c.index, c.priority), c.spared) << c.index.ToString();
        EXPECT_EQ(checks.CheckedAlready(c.index, c.priority), c.spared) << c.index.ToString();
    }
    checks.Reset(10, -4, 3);
    EXPECT_FALSE(checks.WasChecked(Index(12, 2, -6), 9)) << "a new sweep forgets";
}
