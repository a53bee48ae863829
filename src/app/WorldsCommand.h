#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

namespace Delvemark::App {

// Exit codes of `delvemark worlds`.
enum WorldsExitCode : int {
    WorldsOk = 0,
    WorldsNoSuchWorld = 6,
    WorldsDeleteFailed = 7,
    WorldsDeleteCancelled = 8,
};

// `delvemark worlds` lists the save slots with name, seed and last play time;
// `delvemark worlds delete N` deletes world N after the same steps as the
// world list's delete button (asking first unless --yes is given).
void RegisterWorldsCommand(CLI::App& app, AppOptions& options);

// The two commands over a given persistent data folder.
int ListWorlds(const std::filesystem::path& dataFolder, std::ostream& out);
int DeleteWorld(const std::filesystem::path& dataFolder, int32_t slot, bool confirmed,
                std::istream& in, std::ostream& out);

}  // namespace Delvemark::App
