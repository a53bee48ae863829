/*
 * Reads numbers and texts from command-line options and refuses bad ones with a sentence naming
 * the option and its limits. The Add functions register an option whose callback parses the text,
 * then either stores the value or throws the matching rule as a validation error. Parsing and
 * wording are separate functions given the same limits, so the two have to be kept in step.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace Delvemark::App::OptionChecks {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // from_chars takes no leading plus, so "+5" is cut to "5". "+-5" keeps its plus and is refused
    // later; cut, it would read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

// 0.0001, 1, 1000: as few digits as say it exactly.
std::string Shortest(double value) {
    return fmt::format("{}", value);
}

}  // namespace

std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max) {
    text = Trimmed(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1e3" stops after the 1 and is refused. A number too large
    // for 64 bits comes back as an error, and both limits are themselves allowed.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Number(std::string_view text, double min, double max) {
    text = Trimmed(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "nan" and "inf" as numbers. NaN would also pass both range tests, as its
    // comparisons are false, so isfinite has to catch it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::string WholeNumberRule(std::string_view name, int64_t min, int64_t max) {
    if (max == NoLimit) {
        return fmt::format("{} must be a whole number of at least {}", name, min);
    }
    return fmt::format("{} must be a whole number from {} to {}", name, min, max);
}

std::string NumberRule(std::string_view name, std::string_view unit, double min, double max) {
    const std::string of = unit.empty() ? std::string() : fmt::format(" of {}", unit);
    // The largest double stands for no upper limit. A unit of "seconds" with a minimum of 0.5 then
    // gives "must be a number of seconds of at least 0.5".
    if (max == std::numeric_limits<double>::max()) {
        return fmt::format("{} must be a number{} of at least {}", name, of, Shortest(min));
    }
    return fmt::format("{} must be a number{} from {} to {}", name, of, Shortest(min),
                       Shortest(max));
}

CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name,
                            std::function<void(int64_t)> store, int64_t min, int64_t max,
                            const std::string& description) {
    return app.add_option_function<std::string>(
        name,
        [name, store = std::move(store), min, max](const std::string& text) {
            const std::optional<int64_t> value = WholeNumber(text, min, max);
            if (!value) {
                throw CLI::ValidationError(WholeNumberRule(name, min, max));
            }
            store(*value);
        },
        description);
}

CLI::Option* AddNumber(CLI::App& app, const std::string& name, std::function<void(double)> store,
                       double min, double max, std::string_view unit,
                       const std::string& description) {
    return app.add_option_function<std::string>(
        name,
        [name, store = std::move(store), min, max,
         unit = std::string(unit)](const std::string& text) {
            const std::optional<double> value = Number(text, min, max);
            if (!value) {
                throw CLI::ValidationError(NumberRule(name, unit, min, max));
            }
            store(*value);
        },
        description);
}

CLI::Option* AddText(CLI::App& app, const std::string& name, std::string& target,
                     std::string_view what, const std::string& description) {
    return app.add_option_function<std::string>(
        name,
        [name, &target, what = std::string(what)](const std::string& text) {
            if (text.empty()) {
                throw CLI::ValidationError(fmt::format("{} must name {}", name, what));
            }
            target = text;
        },
        description);
}

}  // namespace Delvemark::App::OptionChecks
