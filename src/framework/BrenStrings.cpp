#include "framework/BrenStrings.h"

namespace BrennixFramework {

std::string BrenStrings::PadCamelCases(std::string_view input, std::string_view paddingChars,
                                       size_t startIndex) {
    std::string result;
    result.reserve(input.size() * 2);
    for (size_t i = 0; i < input.size(); i++) {
        const char c = input[i];
        if (i >= startIndex && c >= 'A' && c <= 'Z') {
            result += paddingChars;
        }
        result += c;
    }
    return result;
}

}  // namespace BrennixFramework
