/*
 * Turns argv into an AppOptions by binding each option to a field or a callback on a CLI11 parser.
 * BuildCommandLine fills the parser, ParseCommandLine runs it, and the values land in the options
 * object while CLI11 parses. The callbacks hold that object by reference, so it must outlive the
 * parse. A value refused with CLI::ValidationError leaves by the same route as --help: it is
 * caught as a CLI::ParseError and becomes an exit code for the caller.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <iostream>
#include <limits>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "app/OptionChecks.h"

#include "app/MapCommand.h"
#include "app/WorldRun.h"
#include "app/WorldsCommand.h"
#include "persistence/WorldRange.h"

namespace Delvemark::App {

void BuildCommandLine(CLI::App& app, AppOptions& options) {
    app.description(
        "Delvemark: a voxel sandbox and survival game. Without options it opens a window on the "
        "main menu, where worlds are made, continued, opened and deleted.");
    RegisterPlayOptions(app, options);
    RegisterWorldsCommand(app, options);
    RegisterMapCommand(app, options.command);
    RegisterWorldOptions(app, options);
}

void RegisterPlayOptions(CLI::App& app, AppOptions& options) {
    using namespace OptionChecks;
    app.add_flag("--headless", options.headless,
                 "Run the same scenes without a window (no display needed)");
    AddWholeNumber(
        app, "--frames", [&options](int64_t value) { options.frames = value; }, 1, NoLimit,
        "Stop after this many frames");
    AddText(app, "--screenshot", options.screenshotPath, "a PNG file",
            "Write the last frame to this PNG file when the game ends");
    AddText(app, "--data-dir", options.dataDir, "a folder",
            "Keep worlds, preferences and the log in this folder "
            "(default: $DELVEMARK_DATA_DIR, else ~/.local/share/delvemark)");
    AddNumber(
        app, "--fixed-delta", [&options](double value) { options.fixedDelta = value; }, 0.0001, 1.0,
        "seconds", "Advance the game clock by exactly this many seconds per frame");
    // The limits of 16 and 16384 both fit an int, so the cast from int64_t loses nothing. The same
    // holds for the height.
    AddWholeNumber(
        app, "--width", [&options](int64_t value) { options.width = static_cast<int>(value); }, 16,
        16384, "Window width in pixels");
    AddWholeNumber(
        app, "--height", [&options](int64_t value) { options.height = static_cast<int>(value); },
        16, 16384, "Window height in pixels");
    app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
    AddText(app, "--record-sound", options.soundRecordingPath, "a WAV file",
            "Play the game's sound into this WAV file instead of the speakers");
    AddText(app, "--scene", options.startScene, "a scene (Menu or Game)",
            "Open this scene first (Menu, Game) instead of the main menu");
    // CLI11 collects five values for this one option. If ReadCameraPose throws, the assignment
    // never happens and cameraPose keeps its earlier content.
    app.add_option_function<std::vector<std::string>>(
           "--camera",
           [&options](const std::vector<std::string>& values) {
               options.cameraPose = ReadCameraPose(values);
           },
           "Place the game scene's camera: x y z pitch yaw (degrees)")
        ->expected(5);
}

std::vector<float> ReadCameraPose(const std::vector<std::string>& values) {
    std::vector<float> pose;
    for (const std::string& value : values) {
        const std::optional<double> number = OptionChecks::Number(
            value, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        // The narrowed value is tested as well as the double: 1e39 is a finite double within the
        // limits above, yet as a float it becomes infinity.
        if (!number || !std::isfinite(static_cast<float>(*number))) {
            throw CLI::ValidationError(
                "--camera must be five numbers: x, y, z, pitch and yaw (degrees)");
        }
        pose.push_back(static_cast<float>(*number));
    }
    // The count is tested first, so pose[0] to pose[2] are read only when all five values exist.
    // Pitch and yaw have no range of their own here.
    if (pose.size() != 5 || !WorldRange::Inside(glm::vec3(pose[0], pose[1], pose[2]))) {
        throw CLI::ValidationError(fmt::format(
            "--camera must place the camera inside the world: {}", WorldRange::Describe()));
    }
    return pose;
}

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
    return ParseCommandLine(argc, argv, options, std::cout, std::cerr);
}

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app;
    BuildCommandLine(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 treats --help as a ParseError too. Its exit prints help on out with code 0, and a
        // real error on err with a code other than 0.
        return app.exit(error, out, err);
    }
    return std::nullopt;
}

}  // namespace Delvemark::App
