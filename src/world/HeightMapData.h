#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Delvemark {

// Ground heights of one chunk column, indexed x + z * chunkWidth. An entry of
// 0 or less means "still to be computed". Entries are read and written by
// several threads, so each is a relaxed atomic cell.
class HeightMapData {
public:
    // The chunk manager passes its chunkWidth; a width below 1 gives an empty record.
    explicit HeightMapData(int32_t chunkWidth)
        : width(chunkWidth > 0 ? chunkWidth : 0),
          data(std::make_unique<std::atomic<int32_t>[]>(static_cast<size_t>(width) *
                                                        static_cast<size_t>(width))) {
        for (int32_t i = 0; i < width * width; i++) {
            data[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
        }
    }

    int32_t Get(int32_t x, int32_t z) const {
        return data[Cell(x, z)].load(std::memory_order_relaxed);
    }
    void Set(int32_t x, int32_t z, int32_t value) {
        data[Cell(x, z)].store(value, std::memory_order_relaxed);
    }
    int32_t Width() const { return width; }

private:
    size_t Cell(int32_t x, int32_t z) const { return static_cast<size_t>(x + z * width); }

    int32_t width;
    std::unique_ptr<std::atomic<int32_t>[]> data;
};

}  // namespace Delvemark
