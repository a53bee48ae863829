/*
 * Turns the text of a play script into a list of steps, or into an error with the number of the
 * first bad line. Each line loses its comment and is split into words. Item steps are checked by
 * their own module and stored as words; the others are matched against a table of rules, by which
 * ReadStep checks the arguments and fills the step's fields. Nothing is run here, and steps read
 * before an error stay in the result. The table also supplies the help text.
 */
#include "app/PlayScript.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "app/ItemCommands.h"
#include "gameplay/PlayerActions.h"

namespace Delvemark::App {
namespace {

// What each word after the verb must be.
enum class Argument { Number, Duration, Action, File, Word, Count, Target, Key, Rest, Optional };

// One row of the step table. Words are matched to arguments by position, so an Optional one has to
// come last, and Rest works only as the first. The usage text is quoted in error messages and in
// the summary.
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

// Built on the first call and kept, so pointers to its rows stay valid while a script is parsed. A
// new row is parsed and listed in the help without further code as long as its argument kinds are
// known to ReadStep.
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
        {"eat", ScriptVerb::Eat, {}, "eat"},
        {"night", ScriptVerb::Night, {}, "night"},
        {"attack", ScriptVerb::Attack, {}, "attack"},
        {"face", ScriptVerb::Face, {Argument::Word}, "face animal"},
        {"open", ScriptVerb::Open, {Argument::Word}, "open SCREEN"},
        {"click", ScriptVerb::Click, {Argument::Word}, "click ELEMENT"},
        {"drag",
         ScriptVerb::Drag,
         {Argument::Word, Argument::Target, Argument::Optional},
         "drag FROM TO [right]"},
        {"type", ScriptVerb::Type, {Argument::Rest}, "type TEXT"},
        {"key", ScriptVerb::Key, {Argument::Key}, "key KEY"},
        {"await", ScriptVerb::Await, {Argument::Word}, "await world|menu"},
    };
    return rules;
}

// The words are views into the line, so they must not outlive the script's text. Runs of blanks
// make no empty words: "look  10 20" gives three.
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

// The whole word must be the number, so "1.5s" is refused. from_chars also accepts "inf" and
// "nan", which the last test turns away.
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

// Starts at 1, so the key with value 0 cannot be named. The match is exact: "escape" does not find
// "Escape".
std::optional<Engine::KeyCode> KeyOfName(std::string_view name) {
    for (int k = 1; k < static_cast<int>(Engine::KeyCode::Count); k++) {
        const auto key = static_cast<Engine::KeyCode>(k);
        if (Engine::KeyName(key) == name) {
            return key;
        }
    }
    return std::nullopt;
}

// The comparison adds 1 or 0: drag lists three arguments, one of them optional, and so requires
// two.
size_t RequiredArguments(const VerbRule& rule) {
    size_t count = 0;
    for (const Argument argument : rule.arguments) {
        count += argument != Argument::Optional;
    }
    return count;
}

// The step of one line, or the reason it is none. `rest` is the line after
// the verb, for the verbs that take it whole.
std::optional<std::string> ReadStep(const VerbRule& rule,
                                    const std::vector<std::string_view>& words,
                                    std::string_view rest, ScriptStep& step) {
    // The text is taken as it stands, with no count of words, so the spaces inside "type My
    // World" are kept.
    if (!rule.arguments.empty() && rule.arguments[0] == Argument::Rest) {
        step.verb = rule.verb;
        step.path = std::string(rest);
        if (step.path.empty()) {
            return fmt::format("{} needs something after it (\"{}\")", rule.name, rule.usage);
        }
        return std::nullopt;
    }
    // The verb itself is words[0], so the list must not be empty. For drag, two or three values
    // pass; one or four are refused.
    const size_t given = words.size() - 1;
    const size_t required = RequiredArguments(rule);
    if (given < required || given > rule.arguments.size()) {
        return fmt::format("{} takes {} (\"{}\")", rule.name,
                           rule.arguments.empty()
                               ? std::string("nothing after it")
                               : fmt::format("{} value{}", rule.arguments.size(),
                                             rule.arguments.size() == 1 ? "" : "s"),
                           rule.usage);
    }
    step.verb = rule.verb;
    for (size_t i = 0; i < given; i++) {
        const std::string_view word = words[i + 1];
        // Numbers are appended in the order of the words, so "teleport 1 64 2" leaves 1, 64, 2 in
        // the step and whoever runs it reads them by position.
        switch (rule.arguments[i]) {
            case Argument::Number:
            case Argument::Duration: {
                const std::optional<float> value = ParseNumber(word);
                if (!value) {
                    return fmt::format("\"{}\" is not a number (\"{}\")", word, rule.usage);
                }
                // Both ends are allowed: 0 and 3600 pass, -1 and 36000 do not.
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
            // Both kinds fill the same field, so a rule can hold just one of them. The destination
            // of a drag has the kind Target for this reason; as a second Word it would overwrite
            // the first.
            case Argument::File:
            case Argument::Word:
                step.path = std::string(word);
                break;
            case Argument::Count: {
                const std::optional<float> value = ParseNumber(word);
                // The floor test refuses 2.5. A float holds each whole number in this range
                // exactly, so nothing is lost by storing the count among the other numbers.
                if (!value || *value < 1.0f || *value > MostGiven || std::floor(*value) != *value) {
                    return fmt::format("\"{}\" is not a whole number from 1 to {} (\"{}\")", word,
                                       MostGiven, rule.usage);
                }
                step.numbers.push_back(*value);
                break;
            }
            case Argument::Target:
                step.target = std::string(word);
                break;
            case Argument::Key:
                if (const std::optional<Engine::KeyCode> key = KeyOfName(word)) {
                    step.key = *key;
                } else {
                    return fmt::format(
                        "there is no key \"{}\" (keys are named as A, Alpha1, "
                        "Escape, Return, Space, Backspace, F1 ...)",
                        word);
                }
                break;
            case Argument::Optional:
                if (word != "right") {
                    return fmt::format("\"{}\" is not \"right\" (\"{}\")", word, rule.usage);
                }
                step.rightButton = true;
                break;
            // Verbs with this kind have returned at the top; the case keeps the switch complete.
            case Argument::Rest:
                break;
        }
    }
    // Checked after the loop, when the word has been stored in path.
    if (rule.verb == ScriptVerb::Face && step.path != "animal") {
        return fmt::format("there is no \"{}\" to face (\"{}\")", step.path, rule.usage);
    }
    return std::nullopt;
}

}  // namespace

PlayScript ParsePlayScript(std::string_view text, bool windowed) {
    PlayScript script;
    int lineNumber = 0;
    size_t start = 0;
    // The test is <= so that empty text and the end after a final newline count as one more empty
    // line, which is skipped. For "a\nb", of size 3, start goes 0, 2, 4 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Moved on before anything below can continue, or a blank line would be read forever.
        start = end + 1;
        // Blank and comment lines count too, so the number in an error is the one an editor shows.
        lineNumber++;
        // A # starts a comment wherever it stands, so text given to type ends there as well.
        if (const size_t comment = line.find('#'); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        // Files with Windows line ends leave a carriage return here. Words splits at spaces and
        // tabs only, so "quit" would keep it and be an unknown step.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        // Item verbs are tried before the table, so a name known to both would go to the item
        // commands.
        if (IsItemCommand(words[0])) {
            if (std::optional<std::string> problem = CheckItemCommand(words)) {
                script.error = ScriptError{lineNumber, *problem};
                return script;
            }
            ScriptStep step;
            step.verb = ScriptVerb::Items;
            step.line = lineNumber;
            // Copied into strings of the step's own, because the views end with the script's text
            // while the steps are run later.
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
        // Looks at the word only when there is exactly one; a missing or extra word goes on to
        // ReadStep, which reports the count.
        if (rule->verb == ScriptVerb::Await && words.size() == 2 && words[1] != "world" &&
            words[1] != "menu") {
            script.error = ScriptError{
                lineNumber,
                fmt::format("await waits for \"world\" or \"menu\", not \"{}\"", words[1])};
            return script;
        }
        // Refused while parsing, so a headless run learns of it before any step has been carried
        // out.
        if (rule->needsWindow && !windowed) {
            script.error = ScriptError{
                lineNumber, fmt::format("{} needs a window; run without --headless", rule->name)};
            return script;
        }
        ScriptStep step;
        step.line = lineNumber;
        // Only blanks can stand before the verb, so the first match is the verb itself. The blanks
        // around what follows are then trimmed, while those inside it stay.
        std::string_view rest = line.substr(line.find(words[0]) + words[0].size());
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
            rest.remove_prefix(1);
        }
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) {
            rest.remove_suffix(1);
        }
        if (std::optional<std::string> problem = ReadStep(*rule, words, rest, step)) {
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
    // This text is also part of the error for an unknown step, so that message lists the item
    // steps too.
    return summary + ", " + ItemCommandSummary();
}

}  // namespace Delvemark::App
