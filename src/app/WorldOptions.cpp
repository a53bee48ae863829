/*
 * Turns the command-line options about worlds into a WorldRunOptions and, where one is called for,
 * a command for the application to run. Each option's own callback only stores its value; the
 * group callback then looks at which options were given, refuses combinations that make no sense
 * and picks scripted play, the game scene or the headless walk. With none of these it leaves the
 * start scene and the command as they were. The stored values are shared between the callbacks and
 * the chosen command, which run after the registering function has returned.
 */
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/GameRunner.h"
#include "app/GameWorld.h"
#include "app/OptionChecks.h"
#include "app/Scenes.h"
#include "app/ScriptedPlay.h"
#include "app/WorldRun.h"
#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "persistence/WorldSlots.h"

namespace Delvemark::App {
namespace {

// A fresh folder under the system's temporary folder.
std::filesystem::path MakeTemporaryDataFolder() {
    // mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a
    // writable string that ends in them.
    std::string pattern =
        (Engine::DataFolders::TemporaryFolder() / "delvemark-walk-XXXXXX").string();
    // This creates the folder as well as naming it. A failure comes back as an empty path, which
    // the --walk branch tests for.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

}  // namespace

void RegisterWorldOptions(CLI::App& app, AppOptions& options) {
    // The lambdas below copy these pointers and so keep the values alive after this function
    // returns. The options parameter is captured by reference instead and has to outlive both
    // parsing and the command.
    auto run = std::make_shared<WorldRunOptions>();
    auto slot = std::make_shared<int32_t>(0);
    auto seed = std::make_shared<int32_t>(0);
    auto viewDistance = std::make_shared<int32_t>(0);
    auto walkSeconds = std::make_shared<double>(0.0);

    using namespace OptionChecks;
    CLI::Option_group* group = app.add_option_group("World", "Opening a world without the menu");
    // The world list shows slots up to this one; a world beyond it could not be found there.
    CLI::Option* world = AddWholeNumber(
        *group, "--world", [slot](int64_t value) { *slot = static_cast<int32_t>(value); }, 0,
        WorldSlots::MaxListedSlots - 1, "Open the world in save slot N, skipping the menu");
    // The whole int32_t range is a valid seed, so no value is left over to mean "not given"; the
    // group callback asks count() instead. The bounds also make the narrowing from int64_t
    // lossless.
    CLI::Option* newWorld = AddWholeNumber(
        *group, "--seed", [seed](int64_t value) { *seed = static_cast<int32_t>(value); },
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
        "Create a new world with seed S in the lowest free slot and open it");
    // Giving both is a parse error, so the command line sets at most one of run->slot and
    // run->seed.
    world->excludes(newWorld);
    CLI::Option* view = AddWholeNumber(
        *group, "--view-distance",
        [viewDistance](int64_t value) { *viewDistance = static_cast<int32_t>(value); }, 1, 31,
        "View distance in chunks (1-31)");
    // The interval goes to two places because RunWalk resets the current game world options to
    // their defaults and then takes its interval from the run options.
    AddNumber(
        *group, "--save-interval",
        [run](double value) {
            run->saveIntervalSeconds = value;
            CurrentGameWorldOptions().session.saveIntervalSeconds = value;
        },
        0.0, std::numeric_limits<double>::max(), "seconds",
        "Save the open world in the background every SECONDS of play (default 60; 0: only when "
        "it is left)");
    CLI::Option* walk = AddNumber(
        *group, "--walk", [walkSeconds](double value) { *walkSeconds = value; }, 0.0,
        std::numeric_limits<double>::max(), "seconds",
        "With --headless and --world or --seed: a scripted player walks and turns for SECONDS "
        "once it is in the world; the chunk pipeline's figures are printed every second and at "
        "the end");
    // The lookup gives null when --headless is not registered, and the dependency is then left
    // out. For it to apply, --headless has to be added to the app before this function is called.
    if (CLI::Option* headless = app.get_option_no_throw("--headless")) {
        walk->needs(headless);
    }
    AddNumber(
        *group, "--walk-speed", [run](double value) { run->walkSpeed = static_cast<float>(value); },
        0.0, 1000.0, "blocks per second", "Blocks per second of the walk (default 10)")
        ->needs(walk);
    auto scriptFile = std::make_shared<std::string>();
    CLI::Option* script =
        group
            ->add_option("--script", *scriptFile,
                         "With --world or --seed: play the steps of FILE on a fixed clock, one a "
                         "line (wait, look, turn, hold, press, teleport, dig, place, select, give, "
                         "report, quit; "
                         "with a "
                         "window also screenshot); each report prints one JSON line")
            ->excludes(walk);
    group->add_flag_callback(
        "--debug", [] { CurrentGameWorldOptions().debugKeys = true; },
        "In play, the give key (G) puts 64 of the block looked at into the quick bar");
    // The flag is bound to the field inside the shared run options, which the lambdas holding run
    // keep alive until parsing.
    CLI::Option* json = group->add_flag(
        "--json", run->json,
        "With --walk: print the figures as one JSON object; with --script: keep the log off the "
        "console so that only the reports are printed");

    group->callback([&options, run, slot, seed, viewDistance, walkSeconds, world, newWorld, view,
                     walk, script, scriptFile, json] {
        // count() tells a given value from the initial one: --world 0 names a real slot, yet
        // leaves the same 0 in the holder.
        if (world->count() > 0) {
            run->slot = *slot;
        }
        if (newWorld->count() > 0) {
            run->seed = WorldSeed(*seed);
        }
        if (view->count() > 0) {
            run->viewDistance = *viewDistance;
            CurrentGameWorldOptions().session.viewDistance = *viewDistance;
        }
        if (json->count() > 0 && walk->count() == 0 && script->count() == 0) {
            throw CLI::ValidationError("--json", "needs --walk or --script");
        }
        // Script and walk exclude each other, so this branch can return without looking at the
        // walk.
        if (script->count() > 0) {
            if (!run->slot && !run->seed) {
                throw CLI::ValidationError("--script", "needs --world N or --seed S");
            }
            options.startScene = GameSceneName;
            options.command = [&options, run, scriptFile] {
                return RunScriptedPlay(options, *run, *scriptFile, run->json, std::cout);
            };
            return;
        }
        // Without a walk, a slot or seed alone opens the game scene. Options such as
        // --view-distance 8 on their own change the settings but choose no command.
        if (walk->count() == 0) {
            if (run->slot || run->seed) {
                // Straight into the game scene, with or without a window.
                options.startScene = GameSceneName;
                options.command = [&options, run] { return RunGameInChosenWorld(options, *run); };
            }
            return;
        }
        if (!run->slot && !run->seed) {
            throw CLI::ValidationError("--walk", "needs --world N or --seed S");
        }
        // Filled only for a walk; RunWalk reads a missing value as 0 seconds.
        run->walkSeconds = *walkSeconds;
        // Chosen now, before the data folder is prepared and the log opened in it.
        if (options.dataDir.empty()) {
            // The path is kept in the run options as well as in dataDir, because RunWalk deletes
            // whatever temporaryDataFolder names. With a data folder given by the user it stays
            // empty and nothing is deleted.
            run->temporaryDataFolder = MakeTemporaryDataFolder();
            if (run->temporaryDataFolder.empty()) {
                throw CLI::ValidationError("--walk", "cannot make a temporary data folder");
            }
            options.dataDir = run->temporaryDataFolder.string();
        }
        options.command = [run] { return RunWalk(*run, std::cout); };
    });
}

}  // namespace Delvemark::App
