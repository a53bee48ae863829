/*
 * Picks the save slot for a run started from the command line and carries out the headless walk.
 * The slot is chosen and recorded before the game scene is loaded. The walk then runs frames one
 * at a time, watching the open session for entry, a complete view and the longest frame, and
 * taking a sample about once a second. WalkWatch carries the state from one sample to the next.
 * The last sample is taken before the loop is shut down, because it reads the open session, and
 * the temporary folder goes only after shutdown.
 */
#include "app/WorldRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/ChunkMemory.h"
#include "app/EnginePreferences.h"
#include "app/GameRunner.h"
#include "app/GameSceneOpening.h"
#include "app/GameWorld.h"
#include "app/ProcessStats.h"
#include "app/Scenes.h"
#include "app/WalkReport.h"
#include "app/WorldProgress.h"
#include "app/WorldSession.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/DataFolders.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/headless/HeadlessRenderer.h"
#include "gameplay/Player.h"
#include "gameplay/ScriptedWalk.h"
#include "generation/FeatureGenerator.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"
#include "persistence/WorldSlots.h"
#include "world/ChunkManager.h"
#include "world/Threading.h"
#include "world/WorldStreaming.h"

namespace Delvemark::App {
namespace {

constexpr double FrameSeconds = 1.0 / 60.0;
constexpr int WalkFrameWidth = 16;
constexpr int WalkFrameHeight = 9;
// How long a player may take to enter the world before the walk gives up.
constexpr double LongestWaitForEntry = 60.0;
// The view check walks the chunk table; a few times a second is plenty.
constexpr double ViewCheckInterval = 0.1;

// Set from a signal handler, which may interrupt the program at almost any point, so the handler
// does nothing but store to this atomic. The loop reads it before each frame, and the walk then
// ends through the normal shutdown.
std::atomic<bool> walkStopSignalled{false};

extern "C" void OnWalkStopSignal(int) {
    walkStopSignalled.store(true);
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Keeps a status line redrawn in place on a terminal, or plain lines.
class StatusPrinter {
public:
    // The terminal test asks about standard output, so it counts only when out is std::cout; any
    // other stream gets plain lines.
    StatusPrinter(std::ostream& out, bool quiet)
        : out(out), quiet(quiet), terminal(&out == &std::cout && ::isatty(STDOUT_FILENO) == 1) {}

    void Print(const std::string& line) {
        if (quiet) {
            return;
        }
        if (terminal) {
            // The carriage return and the erase sequence clear the old line first, so a shorter
            // line leaves no tail of a longer one. Without a newline the text needs an explicit
            // flush to appear.
            out << "\r\x1b[2K" << line << std::flush;
            open = true;
        } else {
            out << line << "\n" << std::flush;
        }
    }
    // Moves off the redrawn line so that the summary starts on its own. It does nothing when no
    // line is open, so calling it again is harmless.
    void Finish() {
        if (open) {
            out << "\n";
            open = false;
        }
    }

private:
    std::ostream& out;
    const bool quiet;
    const bool terminal;
    bool open = false;
};

// What the loop keeps between samples.
struct WalkWatch {
    // The clock starts when the watch is built, which RunWalk does after loading the scene, so
    // loading is not part of the wall or CPU figures.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double longestFrameMs = 0.0;
    double longestFrameCpuMs = 0.0;
    // The pipeline's share of the longest frame, by kind.
    MainThreadTimes longestFrameTimes;
    // The first frame with an open world is kept apart and never competes for the longest frame.
    double openingFrameMs = 0.0;
    bool openingFrameSeen = false;
    std::optional<double> viewCompleteSeconds;
    // Starts below zero so that a check at second 0 is already due.
    double lastViewCheck = -1.0;
    // Members are initialised in the order they are declared, so this has to stay above
    // lastCpuSeconds, which copies it.
    const double startCpuSeconds = ProcessCpuSeconds();
    const double startMainThreadCpuSeconds = ThreadCpuSeconds();
    double lastCpuSeconds = startCpuSeconds;
    double lastSampleWall = 0.0;
    WalkSample last;

    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// Gathers one set of figures and moves the watch on. Most are totals or current values, but
// cpuPercent covers only the time since the previous call, so each call starts a new interval.
// Parts the session does not have yet leave their fields at the defaults. It must run on the main
// thread, whose CPU clock it reads.
WalkSample TakeSample(const WorldSession& session, WalkWatch& watch) {
    WalkSample sample;
    sample.seconds = session.SecondsOpen();
    sample.counters = session.Counters();
    sample.entrySeconds = session.SecondsToEntry();
    sample.viewCompleteSeconds = watch.viewCompleteSeconds;
    sample.longestFrameMs = watch.longestFrameMs;
    sample.longestFrameCpuMs = watch.longestFrameCpuMs;
    sample.longestFrameTimes = watch.longestFrameTimes;
    sample.openingFrameMs = watch.openingFrameMs;
    sample.residentMiB = static_cast<double>(ResidentBytes()) / (1024.0 * 1024.0);
    const double wall = watch.Elapsed();
    const double cpu = ProcessCpuSeconds();
    // Guards the division when no time has passed. The figure covers the whole process, so 1.5 CPU
    // seconds in one second of wall time give 150 percent.
    if (wall > watch.lastSampleWall) {
        sample.cpuPercent = 100.0 * (cpu - watch.lastCpuSeconds) / (wall - watch.lastSampleWall);
    }
    watch.lastCpuSeconds = cpu;
    sample.cpuSeconds = cpu - watch.startCpuSeconds;
    watch.lastSampleWall = wall;
    if (session.player != nullptr) {
        sample.playerPosition = session.player->Position();
        if (const auto* walk = session.player->gameObject().GetComponent<ScriptedWalk>()) {
            sample.distanceWalked = walk->DistanceWalked();
        }
    }
    sample.threadCpuSeconds.emplace_back(MainThreadName,
                                         ThreadCpuSeconds() - watch.startMainThreadCpuSeconds);
    if (const BrennixFramework::Threading* threads = session.Threads()) {
        for (const auto& entry : threads->CpuSecondsByName()) {
            sample.threadCpuSeconds.push_back(entry);
        }
    }
    if (const WorldStreaming* streaming = session.Streaming()) {
        sample.expansionSweeps = streaming->Sweeps();
        sample.mainThread = streaming->Times();
    }
    // This replaces the whole memory record, so it has to come before the generator's cache sizes
    // are filled in below.
    if (const ChunkManager* manager = session.Manager()) {
        sample.memory = MeasureChunkMemory(*manager);
    }
    if (const Generators::FeatureGenerator* features = session.Features()) {
        const Generators::FeatureGenerator::CacheSizes caches = features->PublishedBytes();
        sample.memory.generationCaches = caches.Total();
        sample.memory.naturalChunks = caches.naturals;
        sample.memory.featureLists = caches.featureLists;
        sample.memory.carvePlans = caches.carvePlans;
        sample.memory.terrainColumns = caches.terrainColumns;
    }
    // Kept so that the report still has final figures if the world is gone when the loop ends.
    watch.last = sample;
    return sample;
}

// The pipeline's main-thread times so far; zero while no world is open.
MainThreadTimes PipelineTimes() {
    const WorldSession* session = WorldSession::OpenWorld();
    const WorldStreaming* streaming = session != nullptr ? session->Streaming() : nullptr;
    return streaming != nullptr ? streaming->Times() : MainThreadTimes{};
}

// The pipeline keeps running totals, so the difference between a snapshot before a frame and one
// after it is that frame's share.
MainThreadTimes TimesBetween(const MainThreadTimes& before, const MainThreadTimes& after) {
    MainThreadTimes spent;
    spent.creationSeconds = after.creationSeconds - before.creationSeconds;
    spent.buildQueueSeconds = after.buildQueueSeconds - before.buildQueueSeconds;
    spent.handOverSeconds = after.handOverSeconds - before.handOverSeconds;
    spent.unloadingSeconds = after.unloadingSeconds - before.unloadingSeconds;
    return spent;
}

// Records the first moment the view is found complete and does nothing from then on, even if the
// view later falls behind again. The time is as coarse as the check interval.
void CheckView(const WorldSession& session, WalkWatch& watch) {
    const double now = session.SecondsOpen();
    if (watch.viewCompleteSeconds || now - watch.lastViewCheck < ViewCheckInterval) {
        return;
    }
    watch.lastViewCheck = now;
    const ChunkManager* manager = session.Manager();
    const WorldStreaming* streaming = session.Streaming();
    // These cheap conditions rule out most early frames before the chunk table is walked. While
    // requests are pending the view cannot be called complete.
    if (manager == nullptr || streaming == nullptr || session.player == nullptr ||
        !session.player->HasEnteredWorld() || streaming->PendingChunkRequests() > 0) {
        return;
    }
    if (ViewComplete(*manager, session.player->Position())) {
        watch.viewCompleteSeconds = now;
    }
}

// An empty path means the walk used a folder given by the user, which must stay. The error code
// overload reports failure without throwing, so a folder that cannot be removed does not change
// the exit code.
void RemoveTemporaryFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// A failed save is tested first, so it wins when another world was also refused.
int WorldExitCode(int otherwise) {
    if (WorldSession::SaveFailed()) {
        return WorldRunSaveFailed;
    }
    if (WorldSession::OpenRefused()) {
        return WorldRunNoWorld;
    }
    return otherwise;
}

std::optional<int32_t> ChooseWorldSlot(const std::filesystem::path& dataFolder,
                                       const WorldRunOptions& options) {
    Saving shared(dataFolder);
    WorldSlots slots(shared);
    slots.Start();
    EnginePreferences preferences;
    RecordingSceneLoader scenes;
    int32_t slot = 0;
    // The seed is tested before the slot, so it wins if a caller sets both.
    if (options.seed) {
        slot = slots.StartNewGame(options.seed);
        Engine::Log::Info(
            fmt::format("Creating a new world with seed {} in slot {}", options.seed->value, slot));
    } else if (options.slot && *options.slot >= 0) {
        // An empty slot is not an error: it is loaded like any other after the warning. The seed
        // looked up there serves only the message.
        slot = *options.slot;
        if (slots.IsSlotEmpty(slot)) {
            Engine::Log::Warning(
                fmt::format("Slot {} holds no world yet; a new world with seed {} is made there",
                            slot, slots.StoredWorldSeed(slot).value_or(WorldSeed()).value));
        }
        slots.LoadWorld(slot);
    } else if (options.slot) {
        Engine::Log::Error(fmt::format("Slot {} is no world's slot", *options.slot));
        return std::nullopt;
    } else {
        // The default of -1 stands for no world played yet. A remembered slot that has since been
        // emptied is passed over too, and a new world is started.
        const int32_t last = preferences.GetInt(Saving::CurrentSaveFile, -1);
        if (last >= 0 && !slots.IsSlotEmpty(last)) {
            slot = last;
            Engine::Log::Info(fmt::format("Continuing the world in slot {}", slot));
            slots.LoadWorld(slot);
        } else {
            slot = slots.StartNewGame();
            Engine::Log::Info(fmt::format("Creating a new world in slot {}", slot));
        }
    }
    OpenGameScene(slot, preferences, scenes);
    // The menu's store would write the shared file as the menu scene ends.
    shared.OnDestroy();
    return slot;
}

int RunWalk(const WorldRunOptions& options, std::ostream& out) {
    // The JSON object should be alone on the console, so the log is kept off it before anything
    // can be logged.
    if (options.json) {
        Engine::Log::SetConsoleEnabled(false);
    }
    // The failure flags are shared by all sessions, so they are cleared here for the checks at the
    // end to speak of this walk alone.
    WorldSession::ResetFailures();
    const std::optional<int32_t> slot =
        ChooseWorldSlot(Engine::DataFolders::PersistentDataFolder(), options);
    if (!slot) {
        RemoveTemporaryFolder(options.temporaryDataFolder);
        return WorldRunNoWorld;
    }

    Engine::Runtime runtime;
    RegisterScenes();
    GameWorldOptions& world = CurrentGameWorldOptions();
    // Starting from the defaults drops whatever option parsing stored here, such as the debug
    // keys; only the settings copied below reach the walk.
    world = GameWorldOptions{};
    world.session.viewDistance = options.viewDistance;
    world.session.saveIntervalSeconds = options.saveIntervalSeconds;
    world.walk = WalkRoute{};
    world.walk->blocksPerSecond = options.walkSpeed;

    // Frames are paced here rather than by the loop, so that a frame's time
    // is the main thread's work alone. The null renderer takes the meshes as
    // a window's would, so the memory measured is what a window holds; its
    // frame is tiny, so filling it costs nothing worth measuring.
    Engine::RealClock clock;
    Engine::HeadlessRenderer renderer(WalkFrameWidth, WalkFrameHeight);
    Engine::FrameLoop loop(clock, nullptr, &renderer);
    // Each early return has to remove the temporary folder itself, since nothing does so
    // automatically.
    if (!Engine::SceneManager::LoadSceneNow(GameSceneName)) {
        RemoveTemporaryFolder(options.temporaryDataFolder);
        return ExitSceneFailed;
    }

    // Cleared before the handlers are installed. The other way round, a signal arriving in between
    // would be wiped out and lost.
    walkStopSignalled.store(false);
    // A closed terminal (SIGHUP) ends the walk as Ctrl-C does: the world is saved.
    std::signal(SIGINT, OnWalkStopSignal);
    std::signal(SIGTERM, OnWalkStopSignal);
    std::signal(SIGHUP, OnWalkStopSignal);

    StatusPrinter printer(out, options.json);
    WalkWatch watch;
    WalkReport report;
    report.slot = *slot;
    report.walkSeconds = options.walkSeconds.value_or(0.0);
    report.walkSpeed = options.walkSpeed;
    // Empty until the player is in control. The walk's length is counted from then, so a slow
    // entry does not shorten it.
    std::optional<double> walkingSince;
    double nextSample = 1.0;
    bool entered = false;
    bool opened = false;
    while (!walkStopSignalled.load()) {
        // The snapshot is taken before the frame's clocks start, so its cost stays out of the
        // frame time.
        const MainThreadTimes timesBefore = PipelineTimes();
        const auto frameStart = std::chrono::steady_clock::now();
        const double frameCpuStart = ThreadCpuSeconds();
        const bool running = loop.RunFrame();
        const double frameMs = Milliseconds(std::chrono::steady_clock::now() - frameStart);
        const double frameCpuMs = 1000.0 * (ThreadCpuSeconds() - frameCpuStart);
        if (!running) {
            break;
        }
        // Fetched again after every frame, because a frame may close the world and leave an older
        // pointer dangling.
        WorldSession* session = WorldSession::OpenWorld();
        if (session == nullptr) {
            // A world that never opened is an error. One that closes after having been open just
            // ends the walk.
            if (!opened) {
                Engine::Log::Error("The world did not open");
            }
            break;
        }
        opened = true;
        if (!watch.openingFrameSeen) {
            watch.openingFrameSeen = true;
            watch.openingFrameMs = frameMs;
        } else if (frameMs > watch.longestFrameMs) {
            watch.longestFrameMs = frameMs;
            watch.longestFrameCpuMs = frameCpuMs;
            // The CPU time and the pipeline's share are stored together with the frame time, so
            // all three describe the same frame.
            watch.longestFrameTimes = TimesBetween(timesBefore, PipelineTimes());
        }
        CheckView(*session, watch);
        const double now = session->SecondsOpen();
        // Once true it stays true, and it decides the exit code after the session is gone.
        entered = entered || session->SecondsToEntry().has_value();
        if (!walkingSince && session->player != nullptr && session->player->IsInControl()) {
            walkingSince = now;
        }
        // The target moves by one second rather than to the current time, so samples do not drift.
        // After a long frame the missed ones are made up one per frame: if the first frame due
        // ends at 3.4, it and the next two each take a sample.
        if (now >= nextSample) {
            nextSample += 1.0;
            report.samples.push_back(TakeSample(*session, watch));
            printer.Print(StatusLine(report.samples.back()));
        }
        // A walk of 0 seconds ends in the first frame in which the player is in control.
        if (walkingSince && now - *walkingSince >= report.walkSeconds) {
            break;
        }
        // The allowance grows with the walk: for one of 30 seconds the wait is given up after
        // second 90 of the session.
        if (!walkingSince && now > LongestWaitForEntry + report.walkSeconds) {
            Engine::Log::Error("The player did not get into the world in time");
            break;
        }
        // No display waits for the frame: while chunks are being made or
        // handed over, the next frame starts at once.
        if (session->MakingChunks()) {
            continue;
        }
        // The deadline counts from the frame's start, so work and sampling use up part of the
        // wait: after 5 ms of work it sleeps about 11.7 ms. A deadline already past returns at
        // once.
        std::this_thread::sleep_until(frameStart +
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::duration<double>(FrameSeconds)));
    }
    // Taken while the session still exists, since shutting the loop down ends it.
    if (WorldSession* session = WorldSession::OpenWorld()) {
        report.final = TakeSample(*session, watch);
        report.viewDistance = session->Manager() ? session->Manager()->MaxSpawnRange() : 0;
        if (const GameData* data = session->Data()) {
            report.seed = data->worldSeed;
        }
    } else {
        report.final = watch.last;
    }
    printer.Finish();

    const auto leaveStart = std::chrono::steady_clock::now();
    // Leaving the world is timed separately, so its cost appears in no frame figure.
    loop.Shutdown();
    report.leaveSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - leaveStart).count();
    // The default handling returns only after shutdown, so a second Ctrl-C while the world is
    // being left sets the flag instead of killing the process.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);

    if (options.json) {
        out << ToJson(report).dump() << "\n";
    } else {
        out << Summary(report);
    }
    // Buffered output may fail only when it is written out, so the flush comes before the stream's
    // state is tested below.
    out.flush();
    RemoveTemporaryFolder(options.temporaryDataFolder);
    // The codes are tested in order of weight: no world, then a failed save, then lost output, and
    // last a player who never got in.
    if (!opened) {
        return WorldRunNoWorld;
    }
    if (WorldSession::SaveFailed()) {
        return WorldRunSaveFailed;
    }
    // Output that went nowhere (a reader that closed the pipe) is a failed
    // write like any other; the world itself was saved.
    if (!out) {
        Engine::Log::Error("Could not write the walk's figures: the output was closed");
        return WorldRunOutputFailed;
    }
    // The two codes belong to different enums, so each is cast to int to give the expression one
    // type.
    return entered ? static_cast<int>(ExitOk) : static_cast<int>(WorldRunNeverEntered);
}

}  // namespace Delvemark::App
