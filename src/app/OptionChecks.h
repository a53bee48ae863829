#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace Delvemark::App {

// Command-line values are read here instead of by the parser's own
// conversions, which take "" for 0, "nan" for a number and answer a range
// error with "0.000000 to 1797693...". Every refusal says in words what the
// option wants ("--frames must be a whole number of at least 1").
namespace OptionChecks {

inline constexpr int64_t NoLimit = std::numeric_limits<int64_t>::max();

// The whole number written in decimal (surrounding spaces and a + allowed)
// that lies in [min, max]; none for anything else.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max);
// The finite number that lies in [min, max]; none for anything else ("nan",
// "inf", "", "1e999", "3 apples").
std::optional<double> Number(std::string_view text, double min, double max);

// "NAME must be a whole number of at least MIN" or "... from MIN to MAX".
std::string WholeNumberRule(std::string_view name, int64_t min, int64_t max);
// "NAME must be a number [of UNIT] from MIN to MAX" (or "of at least MIN").
std::string NumberRule(std::string_view name, std::string_view unit, double min, double max);

// Options whose values are checked as above; a refused value ends the parse
// with the rule as its message.
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name,
                            std::function<void(int64_t)> store, int64_t min, int64_t max,
                            const std::string& description);
CLI::Option* AddNumber(CLI::App& app, const std::string& name, std::function<void(double)> store,
                       double min, double max, std::string_view unit,
                       const std::string& description);
// A text that must not be empty: "NAME must name WHAT".
CLI::Option* AddText(CLI::App& app, const std::string& name, std::string& target,
                     std::string_view what, const std::string& description);

}  // namespace OptionChecks
}  // namespace Delvemark::App
