#pragma once

#include <optional>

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

}  // namespace Delvemark::App
