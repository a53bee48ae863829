#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "app/ChunkMemory.h"
#include "app/WorldSession.h"
#include "world/MainThreadTimes.h"

namespace Delvemark::App {

// The figures of a headless walk at one moment.
// The name the walk gives the main thread among the world's threads.
inline constexpr const char* MainThreadName = "main";

struct WalkSample {
    double seconds = 0.0;  // since the world opened
    WorldCounters counters;
    std::optional<double> entrySeconds;         // opening to the player's entry
    std::optional<double> viewCompleteSeconds;  // opening to the first complete view
    double longestFrameMs = 0.0;                // after the frame that opened the world
    // The main thread's CPU time in that frame: the rest of it was spent
    // waiting (for a core, a lock or the disk).
    double longestFrameCpuMs = 0.0;
    MainThreadTimes longestFrameTimes;  // the pipeline's share of that frame
    double openingFrameMs = 0.0;
    double residentMiB = 0.0;
    double cpuPercent = 0.0;  // over the time since the sample before (100: one core)
    double distanceWalked = 0.0;
    glm::vec3 playerPosition{0.0f};
    uint64_t expansionSweeps = 0;
    // CPU time of every thread of the process since the walk's first frame.
    double cpuSeconds = 0.0;
    MainThreadTimes mainThread;
    // CPU seconds by thread: "main" since the walk's first frame, the
    // world's threads since they started (summed by name).
    std::vector<std::pair<std::string, double>> threadCpuSeconds;
    ChunkMemory memory;

    // The process's CPU time per chunk shown: every thread's work (the
    // pipeline's, and the little else a headless walk does) over the chunks
    // it made visible. Zero before the first is shown.
    double CpuMsPerChunkShown() const;
    // The pipeline's own CPU time per chunk generated: the world's threads
    // and the main thread's pipeline work (creation, build queue, hand-over,
    // unloading), without the rest of the game's frames. Zero before the
    // first chunk is generated.
    double PipelineCpuMsPerChunk() const;
};

struct WalkReport {
    int32_t slot = 0;
    int32_t seed = 0;
    int32_t viewDistance = 0;
    double walkSeconds = 0.0;
    double walkSpeed = 0.0;
    std::vector<WalkSample> samples;  // once a second
    WalkSample final;
    double leaveSeconds = 0.0;  // stopping the threads, saving and tearing down
};

// One line of text, the same whether it stands alone or is redrawn in place.
std::string StatusLine(const WalkSample& sample);
// The closing lines of text.
std::string Summary(const WalkReport& report);
nlohmann::json ToJson(const WalkSample& sample);
nlohmann::json ToJson(const WalkReport& report);

}  // namespace Delvemark::App
