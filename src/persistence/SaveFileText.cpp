/*
 * Turns the three maps of a save store into lines of text and back. Write emits the sections in a
 * fixed order; Read goes line by line, remembering the current section, which decides how a value
 * is parsed and which map takes it. Bad lines do not stop the reading. AddProblem, SkippedLines
 * and Put all report into one SaveFileCheck, so the caller gets what could be read together with
 * the problems and the keys to doubt.
 */
#include "persistence/SaveFileText.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/NumberText.h"

namespace Delvemark {
namespace {

enum class Section { None, Ints, Floats, Strings };

// A damaged file can hold thousands of bad lines; the first few say enough.
constexpr size_t MaxSkipWarnings = 10;
constexpr size_t MaxQuotedValue = 40;

constexpr size_t MaxProblemsKept = 5;

// Problems past the fifth are dropped without a trace. Damaged() is unaffected, since it needs
// only one.
void AddProblem(SaveFileCheck& check, std::string problem) {
    if (check.problems.size() < MaxProblemsKept) {
        check.problems.push_back(std::move(problem));
    }
}

// Counts the lines Read gives up on and limits the warnings about them. The closing message is in
// the destructor, so it comes when Read returns: 25 skipped lines give 10 warnings and then one
// for the other 15. The destructor only logs, because Read's result is already formed by then and
// a problem added there could be lost.
class SkippedLines {
public:
    SkippedLines(std::string_view fileName, SaveFileCheck& check)
        : fileName(fileName), check(check) {}
    ~SkippedLines() {
        if (count > MaxSkipWarnings) {
            Engine::Log::Warning(fmt::format("Skipped {} more lines of save file {}",
                                             count - MaxSkipWarnings, fileName));
        }
    }
    void Skip(size_t lineNumber, std::string_view reason) {
        AddProblem(check, fmt::format("line {} cannot be read: {}", lineNumber, reason));
        if (++count <= MaxSkipWarnings) {
            Engine::Log::Warning(
                fmt::format("Skipped line {} of save file {}: {}", lineNumber, fileName, reason));
        }
    }

private:
    std::string_view fileName;
    SaveFileCheck& check;
    size_t count = 0;
};

// Remembers where each key of each section was seen, to report repeats.
template <typename Value>
void Put(std::map<std::string, Value, std::less<>>& values, std::string_view key, Value value,
         size_t lineNumber, SaveFileCheck& check) {
    // Keys already in the map before this read count as repeats too, as the maps are not cleared
    // first.
    const auto [entry, added] = values.try_emplace(std::string(key), value);
    if (added) {
        return;
    }
    // Two lines with 7 are a problem but leave the key trusted; 7 and then 9 keeps 9 and marks the
    // key. The set holds names without their section, so a mark on an int key also covers a float
    // or string key of the same name.
    if (!(entry->second == value)) {
        check.untrustedKeys.emplace(key);
    }
    AddProblem(check, fmt::format("the key \"{}\" appears again on line {}", key, lineNumber));
    entry->second = value;
}

std::string Quoted(std::string_view value) {
    // Cut by bytes, so that a damaged line of great length does not fill the log.
    if (value.size() > MaxQuotedValue) {
        return fmt::format("\"{}...\"", value.substr(0, MaxQuotedValue));
    }
    return fmt::format("\"{}\"", value);
}

void AppendEntry(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += ',';
    text += value;
    text += '\n';
}

}  // namespace

void SaveStoreMaps::Clear() {
    intValues.clear();
    floatValues.clear();
    stringValues.clear();
}

bool SaveStoreMaps::Empty() const {
    return intValues.empty() && floatValues.empty() && stringValues.empty();
}

// Section lines are written even for empty maps, because Read reports a missing one as damage.
// String values must hold no comma or line feed, since Read splits at line feeds and at the last
// comma.
std::string SaveFileText::Write(const SaveStoreMaps& maps) {
    std::string text;
    text += "I\n";
    for (const auto& [key, value] : maps.intValues) {
        AppendEntry(text, key, NumberText::FormatInt(value));
    }
    text += "F\n";
    for (const auto& [key, value] : maps.floatValues) {
        AppendEntry(text, key, NumberText::FormatFloat(value));
    }
    text += "S\n";
    for (const auto& [key, value] : maps.stringValues) {
        AppendEntry(text, key, value);
    }
    return text;
}

std::string SaveFileCheck::Summary() const {
    std::string summary;
    for (const std::string& problem : problems) {
        if (!summary.empty()) {
            summary += "; ";
        }
        summary += problem;
    }
    return summary;
}

SaveFileCheck SaveFileText::Read(std::string_view text, SaveStoreMaps& maps,
                                 std::string_view fileName) {
    SaveFileCheck check;
    if (text.empty()) {
        AddProblem(check, "it is empty");
        return check;
    }
    // Must be noted before the loop, which eats text from the front until nothing is left.
    const bool endsWithLineFeed = text.back() == '\n';
    Section section = Section::None;
    bool sectionSeen[3] = {false, false, false};
    size_t lineNumber = 0;
    size_t linesBeforeSections = 0;
    std::string lastKey;
    SkippedLines skipped(fileName, check);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line feed the rest of the text is the last line, and removing all of it ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        lineNumber++;
        // Files copied through other systems may have gained carriage returns.
        // All of them go, so that a value read with one is not written back
        // with one that the next read would take away.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        // Cleared on each line so that after the loop it names a key only if the very last line
        // was an entry.
        lastKey.clear();
        // An entry cannot be taken for a section line, since it holds a comma. Sections are
        // accepted in any order and may come back.
        if (line == "I" || line == "F" || line == "S") {
            section =
                line == "I" ? Section::Ints : (line == "F" ? Section::Floats : Section::Strings);
            sectionSeen[line == "I" ? 0 : (line == "F" ? 1 : 2)] = true;
            continue;
        }
        if (section == Section::None) {
            linesBeforeSections++;
            continue;
        }
        // Keys may hold commas, values never do.
        const size_t comma = line.rfind(',');
        if (comma == std::string_view::npos) {
            skipped.Skip(lineNumber, "it has no comma");
            continue;
        }
        // The line "a,b,5" gives the key "a,b" and the value "5".
        const std::string_view key = line.substr(0, comma);
        const std::string_view value = line.substr(comma + 1);
        lastKey = key;
        switch (section) {
            case Section::Ints:
                if (const auto number = NumberText::ParseInt(value)) {
                    Put(maps.intValues, key, *number, lineNumber, check);
                } else {
                    // A value from an earlier line of this key stays in the map, so the mark is
                    // what tells the caller to doubt it.
                    check.untrustedKeys.emplace(key);
                    skipped.Skip(lineNumber, Quoted(value) + " is not a whole number that fits");
                }
                break;
            case Section::Floats:
                if (const auto number = NumberText::ParseFloat(value)) {
                    Put(maps.floatValues, key, *number, lineNumber, check);
                } else {
                    check.untrustedKeys.emplace(key);
                    skipped.Skip(lineNumber, Quoted(value) + " is not a number that fits");
                }
                break;
            case Section::Strings:
                Put(maps.stringValues, key, std::string(value), lineNumber, check);
                break;
            case Section::None:
                break;
        }
    }
    if (!sectionSeen[0] || !sectionSeen[1] || !sectionSeen[2]) {
        std::string missing;
        for (int i = 0; i < 3; i++) {
            if (!sectionSeen[i]) {
                missing += missing.empty() ? "" : ", ";
                missing += "IFS"[i];
            }
        }
        AddProblem(check, fmt::format("it lacks the section line {}", missing));
    }
    if (linesBeforeSections > 0) {
        AddProblem(check,
                   fmt::format("{} lines come before the first section line", linesBeforeSections));
    }
    // A cut-off file can end inside a number: 4 where 42 was written.
    if (!endsWithLineFeed) {
        AddProblem(check, "its last line has no line feed: the file may be cut short");
        // The value stays in the map and only its key is marked, since a complete last line and a
        // shortened one look the same here.
        if (!lastKey.empty()) {
            check.untrustedKeys.insert(lastKey);
        }
    }
    return check;
}

}  // namespace Delvemark
