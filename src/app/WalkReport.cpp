#include "app/WalkReport.h"

#include <fmt/format.h>

namespace Delvemark::App {
namespace {

std::string Seconds(const std::optional<double>& value) {
    return value ? fmt::format("{:.2f} s", *value) : std::string("-");
}

nlohmann::json OrNull(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::string StatusLine(const WalkSample& sample) {
    const WorldCounters& c = sample.counters;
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
    return text;
}

nlohmann::json ToJson(const WalkSample& sample) {
    const WorldCounters& c = sample.counters;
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
        {"openingFrameMs", sample.openingFrameMs},
        {"residentMiB", sample.residentMiB},
        {"cpuPercent", sample.cpuPercent},
        {"distanceWalked", sample.distanceWalked},
        {"player", {sample.playerPosition.x, sample.playerPosition.y, sample.playerPosition.z}},
        {"expansionSweeps", sample.expansionSweeps},
    };
}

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
    result["shownPerSecond"] =
        f.seconds > 0.0 ? static_cast<double>(f.counters.shown) / f.seconds : 0.0;
    result["samples"] = std::move(samples);
    return result;
}

}  // namespace Delvemark::App
