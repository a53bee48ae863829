#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace Delvemark::Generators {

// Forgets the less recently used half of a cache: `ageOf(value)` gives the
// use count an entry was last touched at. What the caches hold can always be
// worked out again from the seed, so forgetting only costs time.
template <typename Map, typename AgeOf>
void ForgetOlderHalf(Map& table, AgeOf ageOf) {
    if (table.empty()) {
        return;
    }
    std::vector<uint64_t> ages;
    ages.reserve(table.size());
    for (const auto& entry : table) {
        ages.push_back(ageOf(entry.second));
    }
    auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), middle, ages.end());
    const uint64_t oldestKept = *middle;
    for (auto it = table.begin(); it != table.end();) {
        it = ageOf(it->second) < oldestKept ? table.erase(it) : std::next(it);
    }
}

}  // namespace Delvemark::Generators
