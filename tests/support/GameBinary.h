#pragma once

// Running the game binary from a test and reading what it left behind.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

}  // namespace TestSupport
