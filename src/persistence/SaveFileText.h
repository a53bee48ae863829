#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Delvemark {

// The three maps of a save store. Ordered maps, so a store writes the same text
// every time, which keeps saves comparable and tests exact.
struct SaveStoreMaps {
    std::map<std::string, int32_t, std::less<>> intValues;
    std::map<std::string, float, std::less<>> floatValues;
    std::map<std::string, std::string, std::less<>> stringValues;

    void Clear();
    bool Empty() const;
};

// What reading a save store file found wrong with it. A file the game wrote
// has none of this: every problem means the file was damaged.
struct SaveFileCheck {
    // What is wrong, in words, the first few.
    std::vector<std::string> problems;
    // Keys whose lines were there but cannot be trusted: a number that does not
    // parse, a value that differs between two lines of the key, or a last line
    // the file may have cut short.
    std::set<std::string, std::less<>> untrustedKeys;

    bool Damaged() const { return !problems.empty(); }
    // The problems joined into one sentence part.
    std::string Summary() const;
};

// The save store file: the line "I" and one "key,value" line per int, then "F"
// and the floats, then "S" and the strings; every line ends with a line feed.
class SaveFileText {
public:
    static std::string Write(const SaveStoreMaps& maps);

    // Reads text into maps (added to what is there). The file is outside input:
    // lines before the first section line are ignored; a line without a comma
    // and a number that does not parse or fit are skipped with a warning; a key
    // repeated in one section keeps its last value. fileName names the file in
    // the warnings. Everything a written file never holds (no section lines, a
    // skipped line, a repeated key, no final line feed, no text at all) is
    // reported in the check.
    static SaveFileCheck Read(std::string_view text, SaveStoreMaps& maps,
                              std::string_view fileName);
};

}  // namespace Delvemark
