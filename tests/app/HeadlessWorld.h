#pragma once

// A whole game scene with its world, run headless on a fixed clock, for the
// tests that open, walk, save and reopen worlds. The world's threads run for
// real; the helpers wait for them between frames.

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/GameWorld.h"
#include "app/Scenes.h"
#include "app/WorldRun.h"
#include "app/WorldSession.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/headless/ScriptedWindow.h"
#include "gameplay/Player.h"
#include "gameplay/ScriptedWalk.h"
#include "support/FramesUntil.h"
#include "world/ChunkManager.h"

namespace TestWorld {

// 4 x 8 x 4 chunks in regions of 8 x 8 columns, view distance 3 (unless
// chosen), a starting area of 6 x 6 columns over three rows (the smallest whose middle can be
// shown: a shown chunk needs lit neighbours, and they need generated ones), and a low
// world: sea level 12, terrain at most 6 above it, without caves or ravines.
inline Delvemark::App::GameWorldOptions TinyWorld(const std::filesystem::path& dataFolder,
                                                  int32_t viewDistance = 3) {
    Delvemark::App::GameWorldOptions options;
    Delvemark::App::WorldSessionSettings& session = options.session;
    session.dataFolder = dataFolder;
    session.chunks.chunkWidth = 4;
    session.chunks.chunkHeight = 8;
    session.chunks.meshCount = 2;
    session.chunks.regionSize = 8;
    session.chunks.maxSpawnRange = viewDistance;
    session.chunks.unloadExtraRange = 2;
    session.chunks.startingAreaSize = 3;
    session.chunks.minSpawnHeight = -1;
    session.chunks.maxSpawnHeight = 2;
    session.viewDistance = viewDistance;
    session.world.seaLevel = 12;
    session.world.maxTerrainHeight = 6;
    session.world.cavesLevel = 6;
    session.world.maxBedrockLevel = 2;
    // Caves and ravines reach 140 blocks: far too many 4-wide chunks to pull from.
    session.carving = false;
    // Budgets never run out: a frame does all the work it has.
    session.realTime = [] { return 0.0; };
    return options;
}

// Threads of this process, from the system's own list.
inline int ThreadCount() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            count += entry->d_name[0] != '.';
        }
        ::closedir(tasks);
    }
    return count;
}

// The threads of this process before a world opens. A sanitizer starts a
// helper thread of its own with the first thread the process makes; one is
// made (and joined) first so that it is counted here, not as the world's.
inline int ThreadsBeforeAWorld() {
    std::thread([] {}).join();
    return ThreadCount();
}

// The process's thread count once it has settled at `expected`, or what it
// is after a second of waiting: a thread that has just been joined, or just
// started, may take a moment to leave or join the system's list.
inline int ThreadCountSettlingAt(int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int count = ThreadCount();
    while (count != expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = ThreadCount();
    }
    return count;
}

// Chooses the slot as `delvemark --seed` / `--world` do.
inline std::optional<int32_t> ChooseSlot(const std::filesystem::path& dataFolder,
                                         std::optional<int32_t> seed,
                                         std::optional<int32_t> slot = std::nullopt) {
    Delvemark::App::WorldRunOptions options;
    if (seed) {
        options.seed = Delvemark::WorldSeed(*seed);
    }
    options.slot = slot;
    return Delvemark::App::ChooseWorldSlot(dataFolder, options);
}

// The game scene of one run. Construct after choosing the slot.
class HeadlessGame {
public:
    explicit HeadlessGame(const Delvemark::App::GameWorldOptions& options) {
        Delvemark::App::RegisterScenes();
        Delvemark::App::CurrentGameWorldOptions() = options;
        loaded = Engine::SceneManager::LoadSceneNow(Delvemark::App::GameSceneName);
        Delvemark::App::CurrentGameWorldOptions() = {};
    }
    ~HeadlessGame() { loop.Shutdown(); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Delvemark::App::WorldSession& Session() {
        return *Engine::SceneManager::ActiveScene()
                    .FindObjectOfType<Delvemark::App::WorldSession>();
    }
    Delvemark::Player& Player() {
        return *Engine::SceneManager::ActiveScene().FindObjectOfType<Delvemark::Player>();
    }
    Delvemark::ChunkManager& Manager() { return *Session().Manager(); }
    Delvemark::ScriptedWalk* Walk() {
        return Player().gameObject().GetComponent<Delvemark::ScriptedWalk>();
    }

    // One frame, then a moment for the world's threads.
    void Frame() {
        loop.RunFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Frames until `done` holds; false after `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60.0) {
        return TestSupport::RunFramesUntil(done, seconds, [this] { Frame(); });
    }
    // As the application quitting: every component hears of it, then the scene goes.
    void Quit() { loop.Shutdown(); }

    // Input as the window delivers it, at the start of the next frame.
    void SetKeyNextFrame(Engine::KeyCode key, bool down) {
        window.At(runtime.time.frameCount + 1,
                  [key, down](Engine::InputState& input) { input.SetKey(key, down); });
    }
    void MoveMouseNextFrame(const glm::vec2& pixels) {
        window.MoveMouse(runtime.time.frameCount + 1, pixels);
    }
    // Game seconds of frames (60 a second).
    void RunSeconds(double seconds) {
        const int64_t frames = std::llround(seconds * 60.0);
        for (int64_t i = 0; i < frames; i++) {
            Frame();
        }
    }

    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::ScriptedWindow window;
    Engine::FrameLoop loop{clock, &window};
    bool loaded = false;
};

}  // namespace TestWorld
