#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

namespace Delvemark::App {

// Builds the whole command line. Each feature registers its options or
// subcommands from its own file through a Register... function listed in
// CommandLine.cpp.
void BuildCommandLine(CLI::App& app, AppOptions& options);

// Options for running the game: --headless, --frames, --screenshot,
// --data-dir, --fixed-delta, --width, --height, --fullscreen.
void RegisterPlayOptions(CLI::App& app, AppOptions& options);

// Parses argv into options. An exit code when the program should stop now
// (--help, or a command-line error, already reported).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);
// The same, reporting on the given streams.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err);

// The five values of --camera: finite numbers, the position inside the world
// (WorldRange). Anything else is refused with a CLI::ValidationError.
std::vector<float> ReadCameraPose(const std::vector<std::string>& values);

}  // namespace Delvemark::App
