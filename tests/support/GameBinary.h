#pragma once

// Running the game binary from a test and reading what it left behind.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "support/RunCommand.h"

namespace TestSupport {

inline const std::string GameBinary = DELVEMARK_BINARY_DIR "/src/delvemark";

// The game's log in its data folder, empty when there is none.
inline std::string ReadLog(const std::filesystem::path& folder) {
    std::ifstream stream(folder / "delvemark.log");
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// One parsed value per printed line; a line that is not JSON is kept as a
// discarded value, so a test can tell that it was printed.
inline std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> reports;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        reports.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return reports;
}

// Runs the game in a window of width × height under Xvfb (or SDL's offscreen
// driver) with `arguments` and its data in `data`; its exit code, or false
// when no window can be had here.
inline bool RunGameInWindow(const std::string& arguments, const std::filesystem::path& data,
                            int width, int height, int& exitCode) {
    // SDL, D-Bus and Mesa keep some allocations until exit; they are not ours.
    const std::string run =
        fmt::format("ASAN_OPTIONS=detect_leaks=0 {} --width {} --height {} {} --data-dir {}",
                    GameBinary, width, height, arguments, data.string());
    if (HasProgram("xvfb-run")) {
        exitCode = RunCommand(fmt::format("xvfb-run -a -s '-screen 0 {}x{}x24' env {}",
                                          std::max(width, 1024), std::max(height, 768), run));
        return true;
    }
    exitCode = RunCommand("SDL_VIDEODRIVER=offscreen " + run);
    return exitCode != Delvemark::App::ExitWindowFailed;
}

}  // namespace TestSupport
