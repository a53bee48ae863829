/*
 * Splits camel-case names by copying characters and adding the padding ahead of capitals from a
 * given index on.
 */
#include "framework/BrenStrings.h"

namespace BrennixFramework {

std::string BrenStrings::PadCamelCases(std::string_view input, std::string_view paddingChars) {
    // Index 1 spares a leading capital: padding "IronPickaxe" with a space from index 0 would give
    // " Iron Pickaxe".
    return PadCamelCases(input, paddingChars, 1);
}

std::string BrenStrings::PadCamelCases(std::string_view input, std::string_view paddingChars,
                                       int32_t startIndex) {
    const size_t firstPadded = startIndex < 0 ? 0 : static_cast<size_t>(startIndex);
    std::string result;
    result.reserve(input.size() * 2);
    for (size_t i = 0; i < input.size(); i++) {
        const char c = input[i];
        if (i >= firstPadded && c >= 'A' && c <= 'Z') {
            result += paddingChars;
        }
        result += c;
    }
    return result;
}

}  // namespace BrennixFramework
