/*
 * Converts 32-bit integers and floats to save-file text and back through std::to_chars and
 * std::from_chars, which ignore the locale. Formatting a float starts from its rounded scientific
 * form, then moves the point or switches to an exponent by hand. Both parsers trim white space and
 * handle a plus sign themselves, then accept the text only if the whole of it was consumed.
 * Nothing here keeps state.
 */
#include "persistence/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace Delvemark {
namespace {

constexpr int SignificantDigits = 7;

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first digit's power of ten below which, and the power from which on,
// the exponent form is used.
constexpr int SmallestFixedExponent = -4;
constexpr int FirstExponentFormExponent = SignificantDigits;

}  // namespace

std::string_view NumberText::TrimWhiteSpace(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The longest result, "-2147483648", has 11 characters, so the buffer cannot run out and the error
// code needs no check.
std::string NumberText::FormatInt(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string NumberText::FormatFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // to_chars never consults the locale; rounding to seven digits happens here,
    // before the choice of form, so 9999999.5 becomes 1E+07.
    char buffer[32];
    // The precision counts digits after the point, so one less than SignificantDigits gives seven
    // in all: 123.456789 becomes "1.234568e+02".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                      std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));

    std::string text;
    size_t position = 0;
    if (scientific[0] == '-') {
        text += '-';
        position = 1;
    }
    // Collects the digits without the point; for 123.456789 that is "1234568" with exponent 2. The
    // exponent's plus sign is accepted by atoi.
    std::string digits;
    const size_t exponentMark = scientific.find('e');
    for (size_t i = position; i < exponentMark; i++) {
        if (scientific[i] != '.') {
            digits += scientific[i];
        }
    }
    const int exponent = std::atoi(std::string(scientific.substr(exponentMark + 1)).c_str());
    // At least one digit stays, so zero ends up as "0" and is caught by the test below.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits == "0") {
        // Negative zero is written "0", as the text format always had it.
        return "0";
    }

    if (exponent >= FirstExponentFormExponent || exponent < SmallestFixedExponent) {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += 'E';
        text += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            text += '0';
        }
        text += std::to_string(magnitude);
        return text;
    }
    if (exponent < 0) {
        text += "0.";
        // The first digit stands at place -exponent after the point: 0.00015 has digits "15" and
        // exponent -4, so three zeros go in between.
        text.append(static_cast<size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    // No fraction is left, but trailing zeros stripped above may belong to the integer part:
    // 1500000 has digits "15" and exponent 6, so five zeros are put back.
    if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
        return text;
    }
    // With digits "1234568" and exponent 2, three digits go before the point, giving "123.4568".
    text.append(digits, 0, integerDigits);
    text += '.';
    text.append(digits, integerDigits);
    return text;
}

std::optional<int32_t> NumberText::ParseInt(std::string_view text) {
    text = TrimWhiteSpace(text);
    // from_chars rejects a leading plus, so it is removed here; the check after it keeps "+-5"
    // from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, otherwise "12abc" would pass as 12. A value
    // out of range, such as 2147483648, comes back as an error code.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    text = TrimWhiteSpace(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    float value = 0;
    // The general format takes both fixed and exponent notation, and also "NaN" and "Infinity" in
    // any letter case, so whatever FormatFloat writes can be read back.
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace Delvemark
