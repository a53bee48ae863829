/*
 * Adds the map subcommand to the command line and runs it once chosen. Parsing fills a shared set
 * of options and stores the run in the caller's command. Drawing and writing happen when that
 * command is called, and its result, 0 or 1, is the exit code.
 */
#include "app/MapCommand.h"

#include <charconv>
#include <memory>
#include <string>

#include "app/WorldMap.h"
#include "engine/Log.h"

namespace Delvemark::App {
namespace {

bool ParseInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Both tests are needed: from_chars reads 12 from "12a" without an error and merely stops at
    // the letter.
    return result.ec == std::errc{} && result.ptr == end;
}

// "X,Z" with two whole numbers.
bool ParseColumn(const std::string& text, int32_t& x, int32_t& z) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    // "10,-20" gives x 10 and z -20. "1,2,3" fails because the second part is "2,3", and "1, 2"
    // because from_chars skips no spaces.
    return ParseInt(std::string_view(text).substr(0, comma), x) &&
           ParseInt(std::string_view(text).substr(comma + 1), z);
}

int RunMap(const MapOptions& options) {
    std::string error;
    const std::optional<MapImage> image = RenderWorldMap(options, error);
    if (!image) {
        Engine::Log::Error("No map was drawn: " + error);
        return 1;
    }
    if (!WritePng(*image, options.out)) {
        Engine::Log::Error("No map was written to " + options.out);
        return 1;
    }
    Engine::Log::Info("Wrote the map of seed " + std::to_string(options.seed) + " around " +
                      std::to_string(options.centreX) + "," + std::to_string(options.centreZ) +
                      " to " + options.out);
    return 0;
}

}  // namespace

void RegisterMapCommand(CLI::App& app, std::function<int()>& command) {
    // Shared, because the parser writes into these after this function has returned; the
    // callback's copies keep them alive until then and on into the run.
    auto options = std::make_shared<MapOptions>();
    auto at = std::make_shared<std::string>("0,0");
    CLI::App* map = app.add_subcommand(
        "map", "Draw the biomes around a column, shaded by ground height, into a PNG file");
    map->add_option("--seed", options->seed, "World seed")->required();
    map->add_option("--at", *at, "Column at the centre of the map, as X,Z")
        ->default_str("0,0")
        ->check(CLI::Validator(
            [](std::string& text) {
                int32_t x = 0, z = 0;
                return ParseColumn(text, x, z) ? std::string{}
                                               : "expected two whole numbers as X,Z";
            },
            "X,Z"));
    map->add_option("--size", options->size, "Columns along each side of the map")
        ->default_val(256)
        ->check(CLI::Range(1, 4096));
    map->add_option("--depth", options->depth,
                    "World height of a horizontal slice that shows caves, ravines and ores "
                    "instead of the biomes")
        ->check(CLI::Range(0, 255));
    map->add_option("--out", options->out, "PNG file to write")->required();
    // The caller's command is held by reference and has to outlive the parse.
    map->callback([options, at, &command] {
        ParseColumn(*at, options->centreX, options->centreZ);
        command = [options] { return RunMap(*options); };
    });
}

}  // namespace Delvemark::App
