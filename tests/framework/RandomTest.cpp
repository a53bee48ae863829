#include <gtest/gtest.h>

#include "framework/Random.h"

namespace {

TEST(RandomTest, SameSeedGivesSameSequence) {
    BrennixFramework::Random a(42);
    BrennixFramework::Random b(42);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(a.Next(), b.Next());
    }
}

}  // namespace
