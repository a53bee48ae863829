#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "world/ChunkServices.h"

namespace Delvemark::App {

using SceneSideFactory = std::function<std::unique_ptr<ChunkSceneSide>(Chunk& chunk)>;

// Wraps the factory of chunk scene sides (none: headless) so that every
// chunk made counts as created and every chunk whose scene side is destroyed
// on removal counts as unloaded. The counters may outlive the world.
SceneSideFactory CountingSceneSides(SceneSideFactory inner,
                                    std::shared_ptr<std::atomic<uint64_t>> created,
                                    std::shared_ptr<std::atomic<uint64_t>> unloaded);

}  // namespace Delvemark::App
