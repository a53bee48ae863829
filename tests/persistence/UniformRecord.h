#pragma once

#include <cstdint>
#include <vector>

#include "persistence/ChunkRecord.h"
#include "world/Index.h"

namespace Delvemark {

// The threaded saving tests' chunks: 128 cells of one block type, facing 0.
constexpr size_t UniformRecordCells = 128;

inline std::vector<int32_t> UniformRecord(const Index& chunk, int32_t blockType) {
    std::vector<int32_t> record;
    ChunkRecord::Encode(chunk, std::vector<int32_t>(UniformRecordCells, blockType),
                        std::vector<int32_t>(UniformRecordCells, 0), {}, record);
    return record;
}

}  // namespace Delvemark
