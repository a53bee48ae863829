/*
 * Compiles the text form of a building into run-length coded block and direction sections. One
 * pass reads the lines in order: settings and keys fill small tables, and each layer's rows are
 * looked up there and written into two grids of equal size. At the end both grids are coded into
 * runs. The first error stops the work and leaves its message in the caller's string.
 */
#include "content/StructureText.h"

#include <array>
#include <charconv>
#include <sstream>
#include <vector>

#include "world/BlockType.h"
#include "world/Direction.h"

namespace Delvemark::StructureBuilding {

namespace {

// Both grids start out filled with these gap values, and EncodeRuns drops them from the end, so
// the two uses must agree.
constexpr int32_t GapBlock = static_cast<int32_t>(BlockType::Air);
constexpr int32_t GapDirection = static_cast<int32_t>(Direction::Top);

// One entry per possible byte; `defined` tells a real key from an untouched slot.
struct Key {
    bool defined = false;
    int32_t block = GapBlock;
    int32_t direction = GapDirection;
};

// The returned views point into `line`, so they are valid only as long as its text is. A blank
// line gives no words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            at++;
        }
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            at++;
        }
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// The word in double quotes. (Built by appending: GCC 12 warns wrongly about
// "\"" + std::string(...) at -O3.)
std::string Quoted(std::string_view word) {
    std::string quoted(1, '"');
    quoted.append(word);
    quoted.push_back('"');
    return quoted;
}

// The whole word must be a number that fits: "7x", "+7" and an overflowing value all give nothing.
std::optional<int32_t> ParseInt(std::string_view word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// Searches only the format's range of block types, so the name of a block outside it is refused
// like an unknown one.
std::optional<int32_t> BlockFromName(std::string_view name) {
    for (int32_t type = StructureTemplateFormat::FirstBlockType;
         type <= StructureTemplateFormat::LastBlockType; type++) {
        if (name == BlockTypeName(static_cast<BlockType>(type))) {
            return type;
        }
    }
    return std::nullopt;
}

// Top is missing on purpose from what can be written: it is the gap value of the direction grid.
std::optional<int32_t> DirectionFromName(std::string_view name) {
    static constexpr std::array<std::pair<const char*, Direction>, 4> names = {{
        {"Right", Direction::Right},
        {"Left", Direction::Left},
        {"Front", Direction::Front},
        {"Back", Direction::Back},
    }};
    for (const auto& [text, direction] : names) {
        if (name == text) {
            return static_cast<int32_t>(direction);
        }
    }
    return std::nullopt;
}

// Run-length codes the cells from index 0 up to the last one that is not a gap.
std::vector<int32_t> EncodeRuns(const std::vector<int32_t>& cells, int32_t gap) {
    // Trailing gaps are dropped, so a grid of nothing but gaps gives no runs. Gaps further in
    // stay, because they hold the later cells in position.
    size_t end = cells.size();
    while (end > 0 && cells[end - 1] == gap) {
        end--;
    }
    std::vector<int32_t> runs;
    size_t at = 0;
    while (at < end) {
        size_t next = at + 1;
        while (next < end && cells[next] == cells[at]) {
            next++;
        }
        // Each run is a length followed by a value: with gap 0, the cells 5 5 0 7 0 become 2 5, 1
        // 0, 1 7.
        runs.push_back(static_cast<int32_t>(next - at));
        runs.push_back(cells[at]);
        at = next;
    }
    return runs;
}

// Good for one text only, since the counters and grids are not reset. It keeps references to the
// layout and the failure string, so both must outlive it.
class Compiler {
public:
    Compiler(const TemplateLayout& layout, std::string& failure)
        : layout(layout), failure(failure) {}

    std::optional<CompiledStructure> Compile(std::string_view text) {
        std::istringstream lines{std::string(text)};
        std::string line;
        while (std::getline(lines, line)) {
            lineNumber++;
            // Text with Windows line ends leaves a '\r' here, which would make each row one
            // character too long.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!ReadLine(line)) {
                // ReadLine has already put its message in `failure`; this adds the line number,
                // counted from 1. Errors from Finish belong to no line and get none.
                failure = "line " + std::to_string(lineNumber) + ": " + failure;
                return std::nullopt;
            }
        }
        return Finish();
    }

private:
    bool Fail(std::string message) {
        failure = std::move(message);
        return false;
    }

    bool ReadLine(const std::string& line) {
        // This test must come first: inside a layer every line is a row, even one that is empty or
        // looks like a comment or a key.
        if (rowsLeft > 0) {
            return ReadRow(line);
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].front() == '#') {
            return true;
        }
        if (words[0] == "structure") {
            return ReadKind(words);
        }
        if (words[0] == "floor") {
            return ReadFloor(words);
        }
        if (words[0] == "key") {
            return ReadKey(words);
        }
        if (words[0] == "layer") {
            return StartLayer(words);
        }
        return Fail("unknown word " + Quoted(words[0]));
    }

    bool ReadKind(const std::vector<std::string_view>& words) {
        if (words.size() != 2) {
            return Fail("\"structure\" takes one name");
        }
        const std::optional<Structures> named = StructureFromName(words[1]);
        if (!named) {
            return Fail(Quoted(words[1]) + " is not a structure kind");
        }
        result.kind = *named;
        return true;
    }

    bool ReadFloor(const std::vector<std::string_view>& words) {
        // A wrong word count ends up as a missing length, so one check covers both mistakes.
        const std::optional<int32_t> length = words.size() == 2 ? ParseInt(words[1]) : std::nullopt;
        if (!length || *length < 1 || *length > layout.width) {
            return Fail("\"floor\" takes a length of 1..." + std::to_string(layout.width));
        }
        // The template has a single floor length for all its layers, so it may not change once
        // rows are being read. Before that, a later "floor" line replaces an earlier one.
        if (layers > 0) {
            return Fail("\"floor\" must come before the first layer");
        }
        result.structure.floorLength = *length;
        return true;
    }

    bool ReadKey(const std::vector<std::string_view>& words) {
        // The size is in bytes, so a character that takes several bytes in UTF-8 is refused.
        if (words.size() < 3 || words.size() > 4 || words[1].size() != 1) {
            return Fail("\"key\" takes one character, a block kind and an optional facing");
        }
        const char symbol = words[1][0];
        if (symbol == '.' || symbol == '#') {
            return Fail("'.' always means a gap and '#' starts a comment");
        }
        // Without the cast, a byte above 127 would be a negative index where char is signed.
        Key& key = keys[static_cast<unsigned char>(symbol)];
        if (key.defined) {
            return Fail(std::string("key '") + symbol + "' is defined twice");
        }
        const std::optional<int32_t> block = BlockFromName(words[2]);
        if (!block) {
            return Fail(Quoted(words[2]) + " is not a block kind that can be placed");
        }
        key.defined = true;
        key.block = *block;
        // Without a facing the key keeps the gap direction, so its cells add nothing new to the
        // direction grid.
        if (words.size() == 4) {
            const std::optional<int32_t> direction = DirectionFromName(words[3]);
            if (!direction) {
                return Fail(Quoted(words[3]) + " is not a facing (Right, Left, Front, Back)");
            }
            key.direction = *direction;
        }
        return true;
    }

    bool StartLayer(const std::vector<std::string_view>& words) {
        const int32_t floorLength = result.structure.floorLength;
        // ReadFloor accepts nothing below 1, so 0 means that no floor has been set.
        if (floorLength == 0) {
            return Fail("\"floor\" must come before the first layer");
        }
        const std::optional<int32_t> number = words.size() == 2 ? ParseInt(words[1]) : std::nullopt;
        // `layers` counts the layers begun so far, which is also the number the next one must
        // have, as numbering starts at 0.
        if (!number || *number != layers) {
            return Fail("expected \"layer " + std::to_string(layers) + "\"");
        }
        if (layers >= layout.height) {
            return Fail("more than " + std::to_string(layout.height) + " layers");
        }
        layers++;
        rowsLeft = floorLength;
        // The grid uses the layout's full width, not the floor length; cells outside a smaller
        // floor stay gaps.
        const auto area = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.width);
        // Growing at the end keeps the finished layers in place, because y is the slowest index.
        blocks.resize(area * static_cast<size_t>(layers), GapBlock);
        directions.resize(blocks.size(), GapDirection);
        return true;
    }

    bool ReadRow(const std::string& line) {
        const int32_t floorLength = result.structure.floorLength;
        if (static_cast<int32_t>(line.size()) != floorLength) {
            return Fail("a row needs exactly " + std::to_string(floorLength) +
                        " characters, this one has " + std::to_string(line.size()));
        }
        // With a floor of 7, the first row has 7 rows left and gets z = 0; the last has 1 left and
        // gets z = 6.
        const int32_t z = floorLength - rowsLeft;
        const int32_t y = layers - 1;
        for (int32_t x = 0; x < floorLength; x++) {
            const char symbol = line[static_cast<size_t>(x)];
            if (symbol == '.' || symbol == ' ') {
                continue;
            }
            const Key& key = keys[static_cast<unsigned char>(symbol)];
            if (!key.defined) {
                return Fail(std::string("character '") + symbol + "' has no key");
            }
            // x runs fastest, then z, then y: with a width of 16, x = 2, z = 3, y = 1 gives 2 + 48
            // + 256 = 306.
            const size_t index = static_cast<size_t>(x) +
                                 static_cast<size_t>(z) * static_cast<size_t>(layout.width) +
                                 static_cast<size_t>(y) * static_cast<size_t>(layout.width) *
                                     static_cast<size_t>(layout.width);
            blocks[index] = key.block;
            directions[index] = key.direction;
        }
        // When this reaches 0, ReadLine goes back to looking for keywords.
        rowsLeft--;
        return true;
    }

    // Catches what no single line can show: a layer cut short, a missing kind or a text without
    // layers.
    std::optional<CompiledStructure> Finish() {
        if (rowsLeft > 0) {
            failure = "the text ends inside layer " + std::to_string(layers - 1);
            return std::nullopt;
        }
        if (result.kind == Structures::None) {
            failure = "no \"structure\" line names the kind";
            return std::nullopt;
        }
        if (layers == 0) {
            failure = "no layers";
            return std::nullopt;
        }
        // Each section is trimmed on its own, so the two may cover different numbers of cells.
        result.structure.blockSection = EncodeRuns(blocks, GapBlock);
        result.structure.directionSection = EncodeRuns(directions, GapDirection);
        return result;
    }

    const TemplateLayout& layout;
    std::string& failure;
    CompiledStructure result;
    std::array<Key, 256> keys{};
    std::vector<int32_t> blocks;
    std::vector<int32_t> directions;
    int32_t lineNumber = 0;
    int32_t layers = 0;
    // Above 0 only while a layer is being read; it decides how ReadLine takes the next line.
    int32_t rowsLeft = 0;
};

}  // namespace

std::optional<CompiledStructure> CompileStructureText(std::string_view text,
                                                      const TemplateLayout& layout,
                                                      std::string& failure) {
    return Compiler(layout, failure).Compile(text);
}

}  // namespace Delvemark::StructureBuilding
