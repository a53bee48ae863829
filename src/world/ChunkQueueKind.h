#pragma once

#include <cstdint>

namespace Delvemark {

// The chunk manager's four work queues, in pipeline order.
enum class ChunkQueueKind : int32_t {
    Generation = 0,
    Lighting = 1,
    MeshCalculation = 2,
    Build = 3
};

inline constexpr int32_t ChunkQueueKindCount = 4;

}  // namespace Delvemark
