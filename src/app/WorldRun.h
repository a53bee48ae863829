#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "app/WorldSession.h"
#include "world/WorldSeed.h"

namespace Delvemark::App {

// Exit codes of runs that open a world from the command line.
enum WorldRunExitCode : int {
    WorldRunNoWorld = 9,        // the world could not be opened
    WorldRunNeverEntered = 10,  // the player never entered the world
    WorldRunSaveFailed = 11,    // the world could not be saved when it was left
    WorldRunOutputFailed = 12,  // the figures could not be written (a closed pipe)
};

// The exit code a run that opened worlds ends with: a world that could not be
// saved or refused to open outweighs `otherwise`.
int WorldExitCode(int otherwise);

struct WorldRunOptions {
    std::optional<int32_t> slot;    // --world N
    std::optional<WorldSeed> seed;  // --seed S
    std::optional<int32_t> viewDistance;
    std::optional<double> walkSeconds;
    float walkSpeed = 10.0f;
    double saveIntervalSeconds = WorldSessionSettings().saveIntervalSeconds;
    bool json = false;
    // A walk without --data-dir keeps its world here and removes it at the end.
    std::filesystem::path temporaryDataFolder;
};

// --world N opens save slot N; --seed S creates a new world with seed S in
// the lowest free slot and opens it. Both skip the menu. With --headless,
// --walk SECONDS lets a scripted player walk and turn for that long once it
// is in the world and prints the pipeline's figures (--json: as one object).
void RegisterWorldOptions(CLI::App& app, AppOptions& options);

// Picks the slot as the world list does and writes it to the preference
// "CurrentSaveFile" for the game scene: a new world with `seed` in the
// lowest free slot, or slot `slot` (a slot without a world becomes a new
// world there). With neither, the world played last (the slot the
// preference names, while it holds a world) or else a new world in the
// lowest free slot. None, logged, when the slot given is unusable.
std::optional<int32_t> ChooseWorldSlot(const std::filesystem::path& dataFolder,
                                       const WorldRunOptions& options);

// A start without a world option or scene: straight into the game scene on
// the world played last, or a new one. Until the menus exist this is how a
// new player gets into a world.
void ContinueTheLastWorld(AppOptions& options);

// The headless walk; prints to `out`.
int RunWalk(const WorldRunOptions& options, std::ostream& out);

}  // namespace Delvemark::App
