#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Delvemark {

// Numbers in save files follow fixed en-US rules whatever the device's language:
// a point as decimal separator, no group separators, a leading minus sign.
class NumberText {
public:
    static std::string FormatInt(int32_t value);
    // General form with at most seven significant digits and no trailing zeros
    // (0.5, 86, 123.4568); exponent form "1.5E-05", "1E+07" when the rounded
    // magnitude is ten million or more or below one ten-thousandth.
    // NaN and infinities are "NaN", "Infinity", "-Infinity".
    static std::string FormatFloat(float value);

    // Surrounding white space is allowed, and a leading + or - sign. No value
    // when the text is not a number or does not fit.
    static std::optional<int32_t> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);

    static std::string_view TrimWhiteSpace(std::string_view text);
};

}  // namespace Delvemark
