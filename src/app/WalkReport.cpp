/*
 * Turns the figures gathered on a headless walk into text for people and JSON for other programs.
 * StatusLine formats a single sample, while Summary and the report's ToJson lead with the report's
 * final sample and add what is known only once the walk is over. Small helpers settle units and
 * absent values, and the two derived CPU figures come from WalkSample's own methods, so text and
 * JSON agree on them. Nothing here changes a sample or keeps state between calls, so the functions
 * may be called in any order.
 */
#include "app/WalkReport.h"

#include <fmt/format.h>

namespace Delvemark::App {
namespace {

// A moment not reached yet prints as a dash: 1.5 gives "1.50 s", an empty value "-".
std::string Seconds(const std::optional<double>& value) {
    return value ? fmt::format("{:.2f} s", *value) : std::string("-");
}

// Null keeps the key in the JSON, so a reader can tell a moment not reached from one reached at
// zero seconds.
nlohmann::json OrNull(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

constexpr double BytesPerMiB = 1024.0 * 1024.0;

double MiB(size_t bytes) {
    return static_cast<double>(bytes) / BytesPerMiB;
}

// With no chunk loaded the result is 0 rather than a division by zero. For 1048576 bytes over 4
// chunks it gives 256 KiB.
double KiBPerChunk(size_t bytes, size_t chunks) {
    return chunks > 0 ? static_cast<double>(bytes) / 1024.0 / static_cast<double>(chunks) : 0.0;
}

nlohmann::json MainThreadJson(const MainThreadTimes& times) {
    return {
        {"creation", times.creationSeconds},
        {"buildQueue", times.buildQueueSeconds},
        {"handOver", times.handOverSeconds},
        {"unloading", times.unloadingSeconds},
    };
}

// The keys match MainThreadJson, but in milliseconds, to stand beside the frame times that are
// also in milliseconds.
nlohmann::json MainThreadMsJson(const MainThreadTimes& times) {
    return {
        {"creation", 1000.0 * times.creationSeconds},
        {"buildQueue", 1000.0 * times.buildQueueSeconds},
        {"handOver", 1000.0 * times.handOverSeconds},
        {"unloading", 1000.0 * times.unloadingSeconds},
    };
}

// The caller picks the unit through scale: TotalMiB for sums, KiBPerChunk for averages over the
// loaded chunks. Both results share one set of keys, so a new kind of memory needs adding only
// here to reach both.
nlohmann::json MemoryJson(const ChunkMemory& memory, double (*scale)(size_t, size_t)) {
    return {
        {"cells", scale(memory.cells, memory.loadedChunks)},
        {"renderMeshes", scale(memory.renderMeshes, memory.loadedChunks)},
        {"colliderMeshes", scale(memory.colliderMeshes, memory.loadedChunks)},
        {"builderScratch", scale(memory.builderScratch, memory.loadedChunks)},
        {"generationCaches", scale(memory.generationCaches, memory.loadedChunks)},
    };
}

// Starting from an explicit object makes an empty list come out as {} and not as null. A repeated
// name would overwrite the earlier figure, so the list must already be summed by name.
nlohmann::json ThreadsJson(const std::vector<std::pair<std::string, double>>& threads) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, seconds] : threads) {
        json[name] = seconds;
    }
    return json;
}

// The chunk count is ignored; it is there so that the function fits MemoryJson's scale parameter.
double TotalMiB(size_t bytes, size_t /*chunks*/) {
    return MiB(bytes);
}

}  // namespace

// For example, 6 CPU seconds with 1200 chunks shown give 5 ms per chunk.
double WalkSample::CpuMsPerChunkShown() const {
    return counters.shown > 0 ? 1000.0 * cpuSeconds / static_cast<double>(counters.shown) : 0.0;
}

// The main thread counts only with its four pipeline steps, the other threads with all their time.
// With steps of 0.5 s together, "main" at 4 s, other threads at 3.5 s and 1000 chunks generated,
// the result is (0.5 + 3.5) * 1000 / 1000 = 4 ms.
double WalkSample::PipelineCpuMsPerChunk() const {
    if (counters.generated == 0) {
        return 0.0;
    }
    double seconds = mainThread.creationSeconds + mainThread.buildQueueSeconds +
                     mainThread.handOverSeconds + mainThread.unloadingSeconds;
    for (const auto& [name, threadSeconds] : threadCpuSeconds) {
        // The main thread's entry covers its whole frames, the four steps above included, so
        // adding it would count those steps twice. The name is a std::string, so this compares
        // text and not pointers.
        if (name != MainThreadName) {
            seconds += threadSeconds;
        }
    }
    return 1000.0 * seconds / static_cast<double>(counters.generated);
}

std::string StatusLine(const WalkSample& sample) {
    const WorldCounters& c = sample.counters;
    // No line break at the end: the caller decides whether the line is printed or redrawn. The
    // padded seconds keep the columns after them in place up to 9999.9 s.
    return fmt::format(
        "{:6.1f} s  created {}  generated {}  lit {}  meshed {}  shown {}  unloaded {}  "
        "loaded {}  entry {}  longest frame {:.2f} ms  memory {:.0f} MiB  cpu {:.0f}%  "
        "at {:.0f},{:.0f},{:.0f}",
        sample.seconds, c.created, c.generated, c.lit, c.meshed, c.shown, c.unloaded, c.loaded,
        Seconds(sample.entrySeconds), sample.longestFrameMs, sample.residentMiB, sample.cpuPercent,
        sample.playerPosition.x, sample.playerPosition.y, sample.playerPosition.z);
}

std::string Summary(const WalkReport& report) {
    const WalkSample& f = report.final;
    const WorldCounters& c = f.counters;
    // The rate is taken over the time since the world opened, not over walkSeconds, and is 0 if no
    // time has passed.
    const double shownPerSecond = f.seconds > 0.0 ? static_cast<double>(c.shown) / f.seconds : 0.0;
    std::string text;
    text += fmt::format("World {} (seed {}), view distance {}, walked {:.0f} blocks in {:.1f} s\n",
                        report.slot, report.seed, report.viewDistance, f.distanceWalked,
                        report.walkSeconds);
    text += fmt::format(
        "Chunks: created {}, generated {}, lit {}, meshed {}, shown {}, unloaded {}, loaded {}\n",
        c.created, c.generated, c.lit, c.meshed, c.shown, c.unloaded, c.loaded);
    text += fmt::format("Entry into the world: {}; whole view shown: {}\n", Seconds(f.entrySeconds),
                        Seconds(f.viewCompleteSeconds));
    text += fmt::format(
        "Longest main-thread frame: {:.2f} ms (the opening frame: {:.2f} ms); "
        "{:.1f} chunks shown per second\n",
        f.longestFrameMs, f.openingFrameMs, shownPerSecond);
    text += fmt::format("Resident memory {:.0f} MiB; leaving took {:.2f} s\n", f.residentMiB,
                        report.leaveSeconds);
    const ChunkMemory& m = f.memory;
    text += fmt::format(
        "Chunk memory (MiB, {} loaded): cells {:.1f}, render meshes {:.1f}, collider meshes "
        "{:.1f}, builder scratch {:.1f}, generation caches {:.1f}\n",
        m.loadedChunks, MiB(m.cells), MiB(m.renderMeshes), MiB(m.colliderMeshes),
        MiB(m.builderScratch), MiB(m.generationCaches));
    const MainThreadTimes& t = f.mainThread;
    text += fmt::format(
        "CPU {:.2f} s, {:.3f} ms per chunk shown, the pipeline's {:.3f} ms per chunk generated; "
        "main thread (s): creation {:.2f}, build queue {:.2f}, hand-over {:.2f}, unloading "
        "{:.2f}\n",
        f.cpuSeconds, f.CpuMsPerChunkShown(), f.PipelineCpuMsPerChunk(), t.creationSeconds,
        t.buildQueueSeconds, t.handOverSeconds, t.unloadingSeconds);
    return text;
}

nlohmann::json ToJson(const WalkSample& sample) {
    const WorldCounters& c = sample.counters;
    // A braced list becomes a JSON object only when each element is a pair that starts with a
    // string; "player" holds three plain numbers and so becomes an array. Keys with a unit in
    // their name must change along with the value's unit.
    return {
        {"seconds", sample.seconds},
        {"created", c.created},
        {"generated", c.generated},
        {"lit", c.lit},
        {"meshed", c.meshed},
        {"shown", c.shown},
        {"unloaded", c.unloaded},
        {"loaded", c.loaded},
        {"entrySeconds", OrNull(sample.entrySeconds)},
        {"viewCompleteSeconds", OrNull(sample.viewCompleteSeconds)},
        {"longestFrameMs", sample.longestFrameMs},
        {"longestFrameCpuMs", sample.longestFrameCpuMs},
        {"longestFrameMainThreadMs", MainThreadMsJson(sample.longestFrameTimes)},
        {"openingFrameMs", sample.openingFrameMs},
        {"residentMiB", sample.residentMiB},
        {"cpuPercent", sample.cpuPercent},
        {"distanceWalked", sample.distanceWalked},
        {"player", {sample.playerPosition.x, sample.playerPosition.y, sample.playerPosition.z}},
        {"expansionSweeps", sample.expansionSweeps},
        {"cpuSeconds", sample.cpuSeconds},
        {"cpuMsPerChunkShown", sample.CpuMsPerChunkShown()},
        {"pipelineCpuMsPerChunk", sample.PipelineCpuMsPerChunk()},
        {"threadCpuSeconds", ThreadsJson(sample.threadCpuSeconds)},
        {"mainThreadSeconds", MainThreadJson(sample.mainThread)},
        {"memoryMiB", MemoryJson(sample.memory, TotalMiB)},
        {"memoryPerChunkKiB", MemoryJson(sample.memory, KiBPerChunk)},
        {"generationCachesMiB",
         {{"naturalChunks", MiB(sample.memory.naturalChunks)},
          {"featureLists", MiB(sample.memory.featureLists)},
          {"carvePlans", MiB(sample.memory.carvePlans)},
          {"terrainColumns", MiB(sample.memory.terrainColumns)}}},
    };
}

// The final sample's keys lie at the top level with the report's own beside them, and the samples
// taken on the way follow as an array of objects with those same sample keys. A new key in a
// sample must not reuse one set here, or the report would overwrite it.
nlohmann::json ToJson(const WalkReport& report) {
    nlohmann::json samples = nlohmann::json::array();
    for (const WalkSample& sample : report.samples) {
        samples.push_back(ToJson(sample));
    }
    const WalkSample& f = report.final;
    nlohmann::json result = ToJson(f);
    result["slot"] = report.slot;
    result["seed"] = report.seed;
    result["viewDistance"] = report.viewDistance;
    result["walkSeconds"] = report.walkSeconds;
    result["walkSpeed"] = report.walkSpeed;
    result["leaveSeconds"] = report.leaveSeconds;
    // The same formula as in Summary; the two must change together to go on agreeing.
    result["shownPerSecond"] =
        f.seconds > 0.0 ? static_cast<double>(f.counters.shown) / f.seconds : 0.0;
    // Moved, as the array is not needed again and may hold many samples.
    result["samples"] = std::move(samples);
    return result;
}

}  // namespace Delvemark::App
