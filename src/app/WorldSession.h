#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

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
class Player;
class WorldStreaming;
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
    void SaveWorld(bool quitting);
    void TearDown();
    bool IsOpen() const { return world != nullptr; }
    // The open world of the process, if any.
    static WorldSession* OpenWorld() { return openWorld.load(); }

    // Inspection, while open (none otherwise).
    ChunkManager* Manager() const;
    ChunkWorkers* Workers() const;
    WorldStreaming* Streaming() const;
    GameData* Data() const;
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
    void AddHeldBlock(World& w);

    std::unique_ptr<World> world;
    std::optional<double> openedAt;
    std::optional<double> enteredAt;
    WorldCounters lastCounters;

    static std::atomic<WorldSession*> openWorld;
};

}  // namespace Delvemark::App
