#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace BrennixFramework {

class BrenStrings {
public:
    // Inserts paddingChars before every upper-case letter at startIndex or later:
    // "IronPickaxe" with " " becomes "Iron Pickaxe".
    // Only ASCII letters count as upper case: item and block names are ASCII.
    // A negative startIndex counts from the start.
    static std::string PadCamelCases(std::string_view input, std::string_view paddingChars);
    static std::string PadCamelCases(std::string_view input, std::string_view paddingChars,
                                     int32_t startIndex);
};

}  // namespace BrennixFramework
