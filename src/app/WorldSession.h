#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/SingletonComponent.h"
#include "generation/WorldSettings.h"
#include "world/ChunkManager.h"

namespace BrennixFramework {
class Threading;
}

namespace Delvemark {
class ChunkWorkers;
class GameData;
class HerdManager;
class ObjectSpawningManager;
class Water;
class WaterManager;
class Player;
class WorldStreaming;
namespace Generators {
class FeatureGenerator;
}
}  // namespace Delvemark

namespace Delvemark::App {

// A place for the player chosen from outside (the command line's camera
// pose): the player starts there, facing that way, as if it had been saved
// there.
struct StartPose {
    glm::vec3 position{0.0f};
    float pitchDegrees = 0.0f;
    float yawDegrees = 0.0f;
};

// How a world is opened: the sizes of its chunk grid and starting area, its
// vertical layout and where its files live.
struct WorldSessionSettings {
    // Empty: the engine's persistent data folder.
    std::filesystem::path dataFolder;
    ChunkManagerSettings chunks = GameChunkSettings();
    WorldSettings world;
    // Set: the view distance in chunks, whatever the preference says.
    std::optional<int32_t> viewDistance;
    std::optional<StartPose> startPose;
    // Seconds of real time, for the frame budgets of the starting area and
    // of chunk creation. None: the steady clock.
    std::function<double()> realTime;
    // Off: no caves or ravines. A carver reaches some 140 blocks, so in a
    // world of very small chunks every chunk would pull carvings from tens
    // of thousands of chunks around it.
    bool carving = true;
    // Once the player is in, the changed chunks and the player are saved in
    // the background every this many seconds of play (and whenever the
    // application pauses or loses focus); 0: only when the world is left.
    double saveIntervalSeconds = 60.0;
    // Main-thread time a periodic save may take from one frame to file the
    // changed chunks; the rest waits for the next frame.
    double saveFrameBudgetSeconds = 0.002;
    // Set: new chunks are filled by this instead of the world's generator
    // (test worlds of a known shape). Its sea level and terrain height must
    // be those of `world`.
    std::shared_ptr<TerrainGeneration> terrain;

    // The game's grid: 16 x 32 x 16 chunks, a starting area of 6 x 6
    // columns over the rows just below, at and above sea level.
    static ChunkManagerSettings GameChunkSettings();
};

// What has gone through the pipeline since the world opened.
struct WorldCounters {
    uint64_t created = 0;    // chunk objects made
    uint64_t generated = 0;  // generation work items done (generated, loaded or empty sky)
    uint64_t lit = 0;        // light passes done
    uint64_t meshed = 0;     // mesh calculations done
    uint64_t shown = 0;      // meshes handed to the engine
    uint64_t unloaded = 0;   // chunks removed as too far away
    size_t loaded = 0;       // chunks in the table now
};

// One open world in the game scene: its save slot, chunk records, block
// catalogue, generation, chunk manager with the three queue workers and
// streaming, wired to the scene's player.
//
// Opening (when the component starts): the save store selects the slot
// named by the preference "CurrentSaveFile" and reads the seed and the
// player's start; the catalogue, the biome stack and the terrain generator
// are made; the chunk manager starts, loads the start region and creates
// the starting area over several frames, after which the queue workers
// start. The player enters once enough chunks are shown, which starts the
// world-expansion thread.
//
// Leaving (scene replaced, application quit or Leave): every thread of the
// world is stopped and joined, then the regions, the chunks with unsaved
// changes and the save store are written, then everything is torn down. Only
// one world is open at a time: a second one refuses to open until the first
// has left.
//
// Main thread only.
class WorldSession : public Engine::SingletonComponent<WorldSession> {
public:
    WorldSession();
    ~WorldSession() override;

    WorldSessionSettings settings;
    // The scene's player. Not owned; it must outlive the world's threads,
    // which Leave stops.
    Player* player = nullptr;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Opens the world the preference names. False (logged) when it cannot
    // be opened or another world is still open.
    bool Open();
    // Stops the threads, saves and tears down. On quit the player also
    // writes its place. Nothing happens when no world is open.
    void Leave(bool quitting);
    // The three steps of leaving, in their order. Saving stops the threads
    // first if they still run; tearing down does not save.
    void StopWorldThreads(bool quitting);
    // A save in the background now: every changed chunk no worker is busy
    // with is filed as it is now (on this thread), then the player, and the
    // files are written by the background saver. Nothing happens while a
    // periodic save is still filing chunks, except that it is finished now.
    void SaveInBackground();
    // Background saves written so far (and failed), for tests and the log.
    uint64_t BackgroundSavesWritten() const;
    uint64_t BackgroundSavesFailed() const;
    // False when something could not be written. Then the old files stay,
    // the store is written only when every region file was (so it never
    // refers to regions that are not on disk), and "Could not save world N:"
    // with the reason is logged once.
    bool SaveWorld(bool quitting);
    // The message of the last save that failed ("Could not save world N: ...").
    const std::string& LastSaveFailure() const { return lastSaveFailure; }
    void TearDown();
    bool IsOpen() const { return world != nullptr; }
    // Whether the last save found a thread of the world still running (a
    // fault: the threads must be stopped and joined before saving).
    bool SavedWithThreadsRunning() const { return savedWithThreadsRunning; }
    // The open world of the process, if any.
    static WorldSession* OpenWorld() { return openWorld.load(); }
    // Whether, since the process started (or the last Reset), a world could
    // not be saved when it was left, or refused to open. The process ends
    // with an exit code that says so.
    static bool SaveFailed() { return saveFailed.load(); }
    static bool OpenRefused() { return openRefused.load(); }
    static void ResetFailures();
    // A save that failed was retried and succeeded: the process no longer
    // ends as if the world were lost.
    static void ForgetSaveFailure();
    // 0 ... 1: the share of the starting area shown; 1 once the player is in.
    float StartingAreaProgress() const;

    // Inspection, while open (none otherwise).
    ChunkManager* Manager() const;
    ChunkWorkers* Workers() const;
    WorldStreaming* Streaming() const;
    // Chunks are being asked for, made or handed over (false when closed).
    bool MakingChunks() const;
    const Generators::FeatureGenerator* Features() const;
    GameData* Data() const;
    WaterManager* WaterHeights() const;
    Water* WaterFlow() const;
    HerdManager* Herds() const;
    ObjectSpawningManager* BlockObjects() const;
    BrennixFramework::Threading* Threads() const;
    const WorldSettings* Layout() const;
    // While open the figures now; afterwards those at the moment it was left.
    WorldCounters Counters() const;
    // Real seconds from opening to the player's entry; none before it.
    std::optional<double> SecondsToEntry() const;
    double SecondsOpen() const;

private:
    struct World;

    double Now() const;
    // The periodic save's steps: choosing the chunks, filing them within the
    // frame's budget (all when `budget` is none), handing the files over.
    void BeginBackgroundSave();
    bool FileChangedChunks(std::optional<double> budget);
    void HandOverBackgroundSave();
    void AddHeldBlock(World& w);
    void AddHerds(World& w);
    // Open's steps, in order; a false step has closed the world again.
    bool ClaimTheOpenWorld();
    bool ReadTheSlot(World& w);
    bool PrepareGeneration(World& w);
    void OpenChunkRecords(World& w, const std::filesystem::path& dataFolder);
    void StartChunkManager(World& w);
    void ConnectThePlayer(World& w);
    void BeginTheStartingArea(World& w);

    std::unique_ptr<World> world;
    std::optional<double> openedAt;
    std::optional<double> enteredAt;
    WorldCounters lastCounters;
    bool savedWithThreadsRunning = false;
    std::string lastSaveFailure;

    static std::atomic<WorldSession*> openWorld;
    static std::atomic<bool> saveFailed;
    static std::atomic<bool> openRefused;
};

}  // namespace Delvemark::App
