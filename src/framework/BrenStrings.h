#pragma once

#include <string>
#include <string_view>

namespace BrennixFramework {

class BrenStrings {
public:
    // Inserts paddingChars before every upper-case letter at startIndex or later:
    // "IronPickaxe" with " " becomes "Iron Pickaxe".
    static std::string PadCamelCases(std::string_view input, std::string_view paddingChars,
                                     size_t startIndex = 1);
};

}  // namespace BrennixFramework
