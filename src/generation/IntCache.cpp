/*
 * Lends integer arrays from two free lists, small and large, and takes them all back at once in
 * ResetCache. A request reuses a free array or creates one, then records it as in use, which keeps
 * it alive behind the returned span. After a reset the same memory is handed out again, so no
 * earlier span may still be read.
 */
#include "generation/IntCache.h"

namespace Delvemark::Generators {

IntCache::Array IntCache::CreateArray(int32_t length) {
    arraysCreated++;
    return std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(length));
}

std::span<int32_t> IntCache::GetCachedArray(int32_t arrayLength) {
    // A zero or negative length yields an empty span over a small array.
    const size_t length = arrayLength > 0 ? static_cast<size_t>(arrayLength) : 0;
    if (arrayLength <= SmallArrayLength) {
        if (freeSmallArrays.empty()) {
            inUseSmallArrays.push_back(CreateArray(SmallArrayLength));
        } else {
            inUseSmallArrays.push_back(std::move(freeSmallArrays.back()));
            freeSmallArrays.pop_back();
        }
        return {inUseSmallArrays.back().get(), length};
    }

    // Free and in-use large arrays all hold at least intCacheSize entries. After requests for 400
    // and then 900, a request for 300 gets a 900-entry array.
    if (arrayLength > intCacheSize) {
        intCacheSize = arrayLength;
        freeLargeArrays.clear();
        // Arrays already handed out in this request are still being read by
        // the layers above; they are released at the next reset.
        for (Array& array : inUseLargeArrays) {
            retiredLargeArrays.push_back(std::move(array));
        }
        inUseLargeArrays.clear();
        inUseLargeArrays.push_back(CreateArray(intCacheSize));
    } else if (freeLargeArrays.empty()) {
        inUseLargeArrays.push_back(CreateArray(intCacheSize));
    } else {
        inUseLargeArrays.push_back(std::move(freeLargeArrays.back()));
        freeLargeArrays.pop_back();
    }
    return {inUseLargeArrays.back().get(), length};
}

void IntCache::ResetCache() {
    retiredLargeArrays.clear();
    for (Array& array : inUseLargeArrays) {
        freeLargeArrays.push_back(std::move(array));
    }
    inUseLargeArrays.clear();
    for (Array& array : inUseSmallArrays) {
        freeSmallArrays.push_back(std::move(array));
    }
    inUseSmallArrays.clear();
}

}  // namespace Delvemark::Generators
