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

class SkippedLines {
public:
    explicit SkippedLines(std::string_view fileName) : fileName(fileName) {}
    ~SkippedLines() {
        if (count > MaxSkipWarnings) {
            Engine::Log::Warning(fmt::format("Skipped {} more lines of save file {}",
                                             count - MaxSkipWarnings, fileName));
        }
    }
    void Skip(size_t lineNumber, std::string_view reason) {
        if (++count <= MaxSkipWarnings) {
            Engine::Log::Warning(
                fmt::format("Skipped line {} of save file {}: {}", lineNumber, fileName, reason));
        }
    }

private:
    std::string_view fileName;
    size_t count = 0;
};

std::string Quoted(std::string_view value) {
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

void SaveFileText::Read(std::string_view text, SaveStoreMaps& maps, std::string_view fileName) {
    Section section = Section::None;
    size_t lineNumber = 0;
    SkippedLines skipped(fileName);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        lineNumber++;
        // Files copied through other systems may have gained carriage returns.
        // All of them go, so that a value read with one is not written back
        // with one that the next read would take away.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        if (line == "I" || line == "F" || line == "S") {
            section =
                line == "I" ? Section::Ints : (line == "F" ? Section::Floats : Section::Strings);
            continue;
        }
        if (section == Section::None) {
            continue;
        }
        // Keys may hold commas, values never do.
        const size_t comma = line.rfind(',');
        if (comma == std::string_view::npos) {
            skipped.Skip(lineNumber, "it has no comma");
            continue;
        }
        const std::string_view key = line.substr(0, comma);
        const std::string_view value = line.substr(comma + 1);
        switch (section) {
            case Section::Ints:
                if (const auto number = NumberText::ParseInt(value)) {
                    maps.intValues.insert_or_assign(std::string(key), *number);
                } else {
                    skipped.Skip(lineNumber, Quoted(value) + " is not a whole number that fits");
                }
                break;
            case Section::Floats:
                if (const auto number = NumberText::ParseFloat(value)) {
                    maps.floatValues.insert_or_assign(std::string(key), *number);
                } else {
                    skipped.Skip(lineNumber, Quoted(value) + " is not a number that fits");
                }
                break;
            case Section::Strings:
                maps.stringValues.insert_or_assign(std::string(key), std::string(value));
                break;
            case Section::None:
                break;
        }
    }
}

}  // namespace Delvemark
