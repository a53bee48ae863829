/*
 * Reads recipes from text in two stages. ParseRecipeText cuts the text into trimmed, numbered
 * lines and gathers them into blocks, a new one at each "make" line. RecipeParser then turns a
 * block into a CraftingRecipe: header first, then the legend, then the pattern that uses it. Both
 * stages write to one shared result, and a refused block does not stop the ones after it. Lines
 * and words are views into the caller's text, so that text must stay alive during the call.
 */
#include "items/RecipeText.h"

#include <charconv>
#include <map>
#include <optional>

#include "items/ItemNames.h"

namespace Delvemark {

namespace {

using Enums::ItemType;
using ItemStates = CraftingRecipe::ItemStates;

// Dropping '\r' as well lets text with Windows line ends parse the same: "sss\r" must come out
// three characters long to pass as a pattern line.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Runs of spaces and tabs count as one gap, so "s =  Block Stone" gives four words. Blank text
// gives an empty list, so callers check the size before they index.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
            start++;
        }
        size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
            end++;
        }
        if (end > start) {
            words.push_back(text.substr(start, end - start));
        }
        start = end;
    }
    return words;
}

struct Line {
    int number;
    std::string_view text;
};

// What a symbol stands for.
struct Symbol {
    // A group symbol changes only rule and group, an item symbol only item and, for Block,
    // blockType; the rest keeps these defaults.
    ItemStates rule = ItemStates::Item;
    ItemType item = ItemType::None;
    BlockType blockType = BlockType::Uncalculated;
    Enums::ItemGroups group = Enums::ItemGroups::None;
};

// "Coal", "Block Stone": an item kind; none (with the reason) otherwise.
std::optional<Symbol> ParseItem(const std::vector<std::string_view>& words, size_t from,
                                std::string& why) {
    if (from >= words.size()) {
        why = "an item is missing";
        return std::nullopt;
    }
    const auto type = ParseItemType(words[from]);
    // "None" is a name ParseItemType knows, so it has to be refused separately.
    if (!type || *type == ItemType::None) {
        why.assign(1, '"');
        why.append(words[from]);
        why += "\" is no item";
        return std::nullopt;
    }
    Symbol symbol;
    symbol.item = *type;
    if (*type == ItemType::Block) {
        // The size test keeps a bare "Block" from reading past the words. For other items the next
        // word is left alone, and the callers catch extra words by their count.
        const auto block = from + 1 < words.size() ? ParseBlockType(words[from + 1]) : std::nullopt;
        if (!block || IsEmptyBlockType(*block)) {
            why = "a block item needs a real block type";
            return std::nullopt;
        }
        symbol.blockType = *block;
    }
    return symbol;
}

// One parser serves all blocks of a text. Each call of Parse adds either one recipe or one problem
// to the result, as every failure is reported once and ends the block.
class RecipeParser {
public:
    RecipeParser(std::string_view source, RecipeTextResult& result)
        : source(source), result(result) {}

    void Parse(const std::vector<Line>& block) {
        if (!ParseHeader(block[0])) {
            return;
        }
        if (block.size() < 4) {
            Refuse(block[0].number, "the pattern needs three lines");
            return;
        }
        std::map<char, Symbol> symbols;
        for (size_t i = 4; i < block.size(); i++) {
            if (!ParseLegend(block[i], symbols)) {
                return;
            }
        }
        for (size_t row = 0; row < 3; row++) {
            const Line& line = block[1 + row];
            // Spaces inside a line count as symbols, but Words splits at them, so a space can
            // never be named and "s s" is refused in Place.
            if (line.text.size() != 3) {
                Refuse(line.number, "a pattern line needs three symbols");
                return;
            }
            for (size_t column = 0; column < 3; column++) {
                if (!Place(line, row * 3 + column, line.text[column], symbols)) {
                    return;
                }
            }
        }
        if (const std::string problem = recipe.Problem(); !problem.empty()) {
            Refuse(block[0].number, problem);
            return;
        }
        result.recipes.push_back(std::move(recipe));
    }

private:
    bool ParseHeader(const Line& line) {
        const auto words = Words(line.text);
        // The parser is reused, so cells left by a refused block, or by a recipe already moved
        // into the result, must be wiped before the next one.
        recipe = CraftingRecipe();
        recipe.name = std::string(source) + ":" + std::to_string(line.number);
        if (words.empty() || words[0] != "make") {
            Refuse(line.number, "a recipe starts with \"make\"");
            return false;
        }
        std::string why;
        const auto made = ParseItem(words, 1, why);
        if (!made) {
            Refuse(line.number, why);
            return false;
        }
        recipe.output = made->item;
        recipe.outputSubType = made->blockType;
        // The count follows the item: word 3 in "make Block Stone x4", word 2 in "make Coal x4".
        // Without one, the default outputCount of a new recipe stays.
        const size_t countAt = made->item == ItemType::Block ? 3 : 2;
        if (words.size() > countAt + 1) {
            Refuse(line.number, "the header has words left over");
            return false;
        }
        if (words.size() == countAt + 1) {
            const std::string_view word = words[countAt];
            int32_t count = 0;
            // The number starts after the 'x' and must reach the end of the word: "x12" gives 12,
            // while "x", "12", "x4a", "x0" and "x65" are all refused. A number too large for
            // int32_t comes back as an error.
            const auto [end, error] =
                word.size() > 1 && word[0] == 'x'
                    ? std::from_chars(word.data() + 1, word.data() + word.size(), count)
                    : std::from_chars_result{word.data(), std::errc::invalid_argument};
            if (error != std::errc() || end != word.data() + word.size() || count < 1 ||
                count > 64) {
                Refuse(line.number, "the count is written x1 to x64");
                return false;
            }
            recipe.outputCount = count;
        }
        return true;
    }

    bool ParseLegend(const Line& line, std::map<char, Symbol>& symbols) {
        const auto words = Words(line.text);
        if (words.size() < 3 || words[0].size() != 1 || words[1] != "=") {
            Refuse(line.number, "a symbol is named as \"s = Item\"");
            return false;
        }
        const char symbol = words[0][0];
        // '.' and '*' have fixed meanings in Place, which tests them before the legend, so they
        // cannot be named.
        if (symbol == '.' || symbol == '*' || symbols.count(symbol) != 0) {
            Refuse(line.number, "the symbol is named twice");
            return false;
        }
        if (words[2] == "group") {
            const auto group = words.size() == 4 ? ParseItemGroup(words[3]) : std::nullopt;
            if (!group || *group == Enums::ItemGroups::None) {
                Refuse(line.number, "a group symbol needs one group name");
                return false;
            }
            Symbol named;
            named.rule = ItemStates::Group;
            named.group = *group;
            symbols[symbol] = named;
            return true;
        }
        std::string why;
        const auto item = ParseItem(words, 2, why);
        if (!item) {
            Refuse(line.number, why);
            return false;
        }
        // Words are counted from the symbol on: "k = OakStick" has three, "s = Block Stone" four.
        if (words.size() != (item->item == ItemType::Block ? 4u : 3u)) {
            Refuse(line.number, "the symbol's line has words left over");
            return false;
        }
        symbols[symbol] = *item;
        return true;
    }

    bool Place(const Line& line, size_t cell, char symbol, const std::map<char, Symbol>& symbols) {
        if (symbol == '.') {
            // Only the state is set; item, block type and group keep what the fresh recipe gave
            // them. Cells run row by row, so row 1, column 2 is cell 5.
            recipe.itemStates[cell] = ItemStates::Empty;
            return true;
        }
        if (symbol == '*') {
            recipe.itemStates[cell] = ItemStates::None;
            return true;
        }
        const auto named = symbols.find(symbol);
        if (named == symbols.end()) {
            std::string why = "the symbol ";
            why.push_back(symbol);
            why += " is not named";
            Refuse(line.number, why);
            return false;
        }
        recipe.itemStates[cell] = named->second.rule;
        recipe.recipeItems[cell] = named->second.item;
        recipe.blockTypes[cell] = named->second.blockType;
        recipe.recipeGroups[cell] = named->second.group;
        return true;
    }

    void Refuse(int lineNumber, const std::string& why) {
        result.problems.push_back("Recipe refused at " + std::string(source) + ":" +
                                  std::to_string(lineNumber) + ": " + why);
    }

    std::string_view source;
    RecipeTextResult& result;
    CraftingRecipe recipe;
};

}  // namespace

RecipeTextResult ParseRecipeText(std::string_view text, std::string_view source) {
    RecipeTextResult result;
    RecipeParser parser(source, result);
    std::vector<Line> block;
    int number = 0;
    size_t start = 0;
    auto finishBlock = [&] {
        if (!block.empty()) {
            parser.Parse(block);
            block.clear();
        }
    };
    // With <= a final newline yields one more, empty line, which is skipped like any blank one.
    // The number counts skipped lines too, so problems point at the real line of the text.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view raw = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        number++;
        const std::string_view line = Trim(raw);
        // This also holds inside a block, so '#' cannot begin a pattern line or name a symbol.
        if (!line.empty() && line[0] != '#') {
            // The space matters: "maker" does not start a recipe. The block before is parsed
            // first, as its end shows only here.
            if (line.substr(0, 5) == "make " || line == "make") {
                finishBlock();
            } else if (block.empty()) {
                result.problems.push_back("Recipe refused at " + std::string(source) + ":" +
                                          std::to_string(number) +
                                          ": a recipe starts with \"make\"");
                if (end == std::string_view::npos) {
                    break;
                }
                start = end + 1;
                continue;
            }
            block.push_back({number, line});
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // No "make" line follows the last block, so it is parsed here.
    finishBlock();
    return result;
}

}  // namespace Delvemark
