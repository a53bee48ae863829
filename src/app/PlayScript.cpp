#include "app/PlayScript.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "app/ItemCommands.h"
#include "gameplay/PlayerActions.h"

namespace Delvemark::App {
namespace {

// What each word after the verb must be.
enum class Argument { Number, Duration, Action, File, Word, Count };

struct VerbRule {
    std::string_view name;
    ScriptVerb verb;
    std::vector<Argument> arguments;
    std::string_view usage;
    bool needsWindow = false;
};

// Longest a timed step may last: a typo of a few zeros must not hang a run.
constexpr float LongestDuration = 3600.0f;
// Most items one give step hands over.
constexpr float MostGiven = 6400.0f;

const std::vector<VerbRule>& Rules() {
    static const std::vector<VerbRule> rules = {
        {"wait", ScriptVerb::Wait, {Argument::Duration}, "wait SECONDS"},
        {"look", ScriptVerb::Look, {Argument::Number, Argument::Number}, "look PITCH YAW"},
        {"turn", ScriptVerb::Turn, {Argument::Number, Argument::Number}, "turn DPITCH DYAW"},
        {"hold", ScriptVerb::Hold, {Argument::Action, Argument::Duration}, "hold ACTION SECONDS"},
        {"press", ScriptVerb::Press, {Argument::Action}, "press ACTION"},
        {"teleport",
         ScriptVerb::Teleport,
         {Argument::Number, Argument::Number, Argument::Number},
         "teleport X Y Z"},
        {"report", ScriptVerb::Report, {}, "report"},
        {"screenshot", ScriptVerb::Screenshot, {Argument::File}, "screenshot FILE", true},
        {"quit", ScriptVerb::Quit, {}, "quit"},
        {"dig", ScriptVerb::Dig, {Argument::Duration}, "dig SECONDS"},
        {"place", ScriptVerb::Place, {}, "place"},
        {"select", ScriptVerb::Select, {Argument::Count}, "select N"},
        {"give", ScriptVerb::Give, {Argument::Word, Argument::Count}, "give ITEM COUNT"},
    };
    return rules;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            at++;
        }
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
            end++;
        }
        if (end > at) {
            words.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return words;
}

std::optional<float> ParseNumber(std::string_view word) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string ActionNames() {
    std::string names;
    for (const PlayerAction& action : PlayerActions()) {
        names += names.empty() ? "" : ", ";
        names += action.name;
    }
    return names;
}

// The step of one line, or the reason it is none.
std::optional<std::string> ReadStep(const VerbRule& rule,
                                    const std::vector<std::string_view>& words, ScriptStep& step) {
    if (words.size() - 1 != rule.arguments.size()) {
        return fmt::format("{} takes {} (\"{}\")", rule.name,
                           rule.arguments.empty()
                               ? std::string("nothing after it")
                               : fmt::format("{} value{}", rule.arguments.size(),
                                             rule.arguments.size() == 1 ? "" : "s"),
                           rule.usage);
    }
    step.verb = rule.verb;
    for (size_t i = 0; i < rule.arguments.size(); i++) {
        const std::string_view word = words[i + 1];
        switch (rule.arguments[i]) {
            case Argument::Number:
            case Argument::Duration: {
                const std::optional<float> value = ParseNumber(word);
                if (!value) {
                    return fmt::format("\"{}\" is not a number (\"{}\")", word, rule.usage);
                }
                if (rule.arguments[i] == Argument::Duration &&
                    (*value < 0.0f || *value > LongestDuration)) {
                    return fmt::format("{} seconds is not a duration from 0 to {}", word,
                                       LongestDuration);
                }
                step.numbers.push_back(*value);
                break;
            }
            case Argument::Action:
                step.action = FindPlayerAction(word);
                if (step.action == nullptr) {
                    return fmt::format("there is no action \"{}\" (actions: {})", word,
                                       ActionNames());
                }
                break;
            case Argument::File:
            case Argument::Word:
                step.path = std::string(word);
                break;
            case Argument::Count: {
                const std::optional<float> value = ParseNumber(word);
                if (!value || *value < 1.0f || *value > MostGiven || std::floor(*value) != *value) {
                    return fmt::format("\"{}\" is not a whole number from 1 to {} (\"{}\")", word,
                                       MostGiven, rule.usage);
                }
                step.numbers.push_back(*value);
                break;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

PlayScript ParsePlayScript(std::string_view text, bool windowed) {
    PlayScript script;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        lineNumber++;
        if (const size_t comment = line.find('#'); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        if (IsItemCommand(words[0])) {
            if (std::optional<std::string> problem = CheckItemCommand(words)) {
                script.error = ScriptError{lineNumber, *problem};
                return script;
            }
            ScriptStep step;
            step.verb = ScriptVerb::Items;
            step.line = lineNumber;
            step.words.assign(words.begin(), words.end());
            script.steps.push_back(std::move(step));
            continue;
        }
        const VerbRule* rule = nullptr;
        for (const VerbRule& candidate : Rules()) {
            if (candidate.name == words[0]) {
                rule = &candidate;
            }
        }
        if (rule == nullptr) {
            script.error = ScriptError{lineNumber, fmt::format("unknown step \"{}\" (steps: {})",
                                                               words[0], ScriptVerbSummary())};
            return script;
        }
        if (rule->needsWindow && !windowed) {
            script.error = ScriptError{
                lineNumber, fmt::format("{} needs a window; run without --headless", rule->name)};
            return script;
        }
        ScriptStep step;
        step.line = lineNumber;
        if (std::optional<std::string> problem = ReadStep(*rule, words, step)) {
            script.error = ScriptError{lineNumber, *problem};
            return script;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

std::string ScriptVerbSummary() {
    std::string summary;
    for (const VerbRule& rule : Rules()) {
        summary += summary.empty() ? "" : ", ";
        summary += rule.usage;
    }
    return summary + ", " + ItemCommandSummary();
}

}  // namespace Delvemark::App
