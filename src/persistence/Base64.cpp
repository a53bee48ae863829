/*
 * Turns bytes into Base64 text and back, three bytes to four characters at a time. Encoding
 * indexes the alphabet with 6-bit slices of a 24-bit group; decoding looks the characters up in a
 * reverse table built at compile time and reassembles the same group. A decode gives either the
 * whole result or no value.
 */
#include "persistence/Base64.h"

#include <array>
#include <string>

namespace Delvemark {
namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t NotInAlphabet = -1;

constexpr std::array<int8_t, 256> MakeReverseTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table) {
        entry = NotInAlphabet;
    }
    // The fill character keeps its NotInAlphabet mark, so a "=" outside the counted trailing
    // places fails the lookup in Decode.
    for (int i = 0; i < 64; i++) {
        table[static_cast<uint8_t>(Alphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr std::array<int8_t, 256> ReverseTable = MakeReverseTable();

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += Alphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The 8 bits are padded with zero bits to fill two characters: 0x4D gives the values 19
        // and 16, so the text is TQ==.
        const uint32_t group = uint32_t{bytes[i]} << 16;
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    // White space inside a value (a store wrapped by an editor) is skipped, as
    // the text format's own readers always did; it is never written.
    std::string compact;
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        compact.reserve(text.size());
        for (const char c : text) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                compact += c;
            }
        }
        // From here text views compact, which is declared outside this block because it must
        // outlive the loop below.
        text = compact;
    }
    // Empty text passes and decodes to an empty vector, which is not the same as no value.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    size_t fill = 0;
    if (!text.empty() && text.back() == '=') {
        // No more than two characters count as fill, so "A===" is refused when its second
        // character is looked up.
        fill = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        const size_t usable = lastGroup ? 4 - fill : 4;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; j++) {
            uint32_t sextet = 0;
            if (j < usable) {
                const int8_t value = ReverseTable[static_cast<uint8_t>(text[i + j])];
                if (value == NotInAlphabet) {
                    return std::nullopt;
                }
                sextet = static_cast<uint32_t>(value);
            }
            // Fill places add six zero bits, which keeps the bytes at the same shifts in every
            // group: TQ== becomes 0x4D0000, and its top byte is the result.
            group = (group << 6) | sextet;
        }
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (usable > 2) {
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        }
        if (usable > 3) {
            bytes.push_back(static_cast<uint8_t>(group));
        }
    }
    return bytes;
}

}  // namespace Delvemark
