#pragma once

#include <functional>

#include <CLI/CLI.hpp>

namespace Delvemark::App {

// `delvemark map --seed S --at X,Z --size N [--depth Y] --out FILE.png`: a picture of the
// biomes around a column, shaded by ground height, with their legend. Adds the
// subcommand to app; when the command line chooses it, `command` is set to the
// run, which returns the exit code.
void RegisterMapCommand(CLI::App& app, std::function<int()>& command);

}  // namespace Delvemark::App
