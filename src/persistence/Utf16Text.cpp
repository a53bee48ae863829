/*
 * Walks UTF-8 text one character at a time to relate bytes to UTF-16 units. Both public methods
 * step with NextCharacter, which takes at least one byte from non-empty text, so their loops end
 * even on malformed input.
 */
#include "persistence/Utf16Text.h"

#include <cstdint>

namespace Delvemark {
namespace {

struct Character {
    size_t bytes;
    size_t units;
};

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// One character at the start of text (never empty).
Character NextCharacter(std::string_view text) {
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 1;
    uint32_t minimum = 0;
    uint32_t codePoint = 0;
    if (lead < 0x80) {
        return {1, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead's low bits begin the code point: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, so
        // two bytes and one unit.
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return {1, 1};
    }
    // A sequence cut off by the end of the text gives up only its lead byte here.
    if (text.size() < length) {
        return {1, 1};
    }
    for (size_t i = 1; i < length; i++) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (!IsContinuation(byte)) {
            return {1, 1};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) {
        return {1, 1};
    }
    return {length, codePoint >= 0x10000 ? size_t{2} : size_t{1}};
}

}  // namespace

size_t Utf16Text::Length(std::string_view text) {
    size_t units = 0;
    while (!text.empty()) {
        const Character character = NextCharacter(text);
        units += character.units;
        text.remove_prefix(character.bytes);
    }
    return units;
}

std::optional<size_t> Utf16Text::BytesForUnits(std::string_view text, size_t units) {
    size_t bytes = 0;
    while (units > 0) {
        if (bytes == text.size()) {
            return std::nullopt;
        }
        const Character character = NextCharacter(text.substr(bytes));
        // For "a" followed by a four-byte character, one unit gives 1 byte, two give no value and
        // three give 5.
        if (character.units > units) {
            return std::nullopt;
        }
        units -= character.units;
        bytes += character.bytes;
    }
    return bytes;
}

}  // namespace Delvemark
