/*
 * Converts arrays to and from compact blocks whose first byte is the array type. Numbers follow as
 * 32-bit values, bools as a count and packed bits; strings keep their lengths in a Base64 block
 * and their text behind a "|". Each decoder empties its output first, then checks the block's form
 * and type before filling it, so the output is empty after any failure. Corrupt means the form
 * does not fit; WrongType means it fits but carries another type byte.
 */
#include "persistence/ArrayCoding.h"

#include "persistence/Base64.h"
#include "persistence/Utf16Text.h"

namespace Delvemark {
namespace {

// One type byte plus the four bytes of the count.
constexpr size_t BoolHeaderBytes = 5;
// The "|" may not come before this position: four Base64 characters hold the
// shortest possible block.
constexpr size_t MinimumSeparatorPosition = 4;

}  // namespace

const char* ArrayTypeName(ArrayType type) {
    switch (type) {
        case ArrayType::Float:
            return "Float";
        case ArrayType::Int32:
            return "Int32";
        case ArrayType::Bool:
            return "Bool";
        case ArrayType::String:
            return "String";
        case ArrayType::Vector2:
            return "Vector2";
        case ArrayType::Vector3:
            return "Vector3";
        case ArrayType::Quaternion:
            return "Quaternion";
        case ArrayType::Color:
            return "Color";
    }
    // Reached when the value matches no enumerator, for example after casting an arbitrary byte to
    // ArrayType.
    return "Unknown";
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void ArrayCoding::AppendInt32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value >> 16));
    bytes.push_back(static_cast<uint8_t>(value >> 24));
}

// Does no bounds check: the caller must make sure that four bytes exist from `offset` on. Each
// byte is widened to unsigned before shifting, so a high top byte cannot run into a sign bit.
uint32_t ArrayCoding::ReadInt32(std::span<const uint8_t> bytes, size_t offset) {
    return uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) |
           (uint32_t{bytes[offset + 2]} << 16) | (uint32_t{bytes[offset + 3]} << 24);
}

// Takes plain 32-bit patterns, so the caller does any conversion from floats. An empty array gives
// a block of just the type byte.
std::vector<uint8_t> ArrayCoding::EncodeNumbers(ArrayType type, std::span<const uint32_t> numbers) {
    std::vector<uint8_t> block;
    block.reserve(1 + 4 * numbers.size());
    block.push_back(static_cast<uint8_t>(type));
    for (const uint32_t number : numbers) {
        AppendInt32(block, number);
    }
    return block;
}

// numbersPerElement must be at least 1, because it goes into a divisor. With 3 per element, a
// 25-byte block holds 24 / 12 = 2 elements and yields 6 numbers, while a 17-byte block leaves a
// remainder of 4 and is Corrupt. The size is tested before the type, so a block of another type
// may also come back as Corrupt.
ArrayDecodeResult ArrayCoding::DecodeNumbers(std::span<const uint8_t> block, ArrayType expected,
                                             size_t numbersPerElement,
                                             std::vector<uint32_t>& numbers) {
    numbers.clear();
    const size_t elementBytes = 4 * numbersPerElement;
    if (block.empty() || (block.size() - 1) % elementBytes != 0) {
        return ArrayDecodeResult::Corrupt;
    }
    if (block[0] != static_cast<uint8_t>(expected)) {
        return ArrayDecodeResult::WrongType;
    }
    const size_t count = (block.size() - 1) / 4;
    numbers.reserve(count);
    for (size_t i = 0; i < count; i++) {
        numbers.push_back(ReadInt32(block, 1 + 4 * i));
    }
    return ArrayDecodeResult::Ok;
}

// Ten values need (10 + 7) / 8 = 2 bit bytes, 7 bytes in all. Value 9 goes to bit 1 of the second
// bit byte.
std::vector<uint8_t> ArrayCoding::EncodeBools(const std::vector<bool>& values) {
    std::vector<uint8_t> block;
    block.reserve(BoolHeaderBytes + (values.size() + 7) / 8);
    block.push_back(static_cast<uint8_t>(ArrayType::Bool));
    AppendInt32(block, static_cast<uint32_t>(values.size()));
    // The bit bytes must start at zero, since the loop below only sets bits for true values.
    block.resize(BoolHeaderBytes + (values.size() + 7) / 8, 0);
    for (size_t i = 0; i < values.size(); i++) {
        if (values[i]) {
            block[BoolHeaderBytes + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        }
    }
    return block;
}

ArrayDecodeResult ArrayCoding::DecodeBools(std::span<const uint8_t> block,
                                           std::vector<bool>& values) {
    values.clear();
    if (block.size() < BoolHeaderBytes) {
        return ArrayDecodeResult::Corrupt;
    }
    if (block[0] != static_cast<uint8_t>(ArrayType::Bool)) {
        return ArrayDecodeResult::WrongType;
    }
    // Read as signed, so a stored count with its top bit set shows up as negative and is refused
    // below.
    const auto count = static_cast<int32_t>(ReadInt32(block, 1));
    // A negative count, or one the bit bytes cannot hold, would read past the block.
    if (count < 0 ||
        static_cast<uint64_t>(count) > uint64_t{8} * (block.size() - BoolHeaderBytes)) {
        return ArrayDecodeResult::Corrupt;
    }
    values.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < values.size(); i++) {
        values[i] = ((block[BoolHeaderBytes + i / 8] >> (i % 8)) & 1) != 0;
    }
    return ArrayDecodeResult::Ok;
}

// The strings "ab" and "c|d" give a 3-byte block (type, 2, 3), stored as four Base64 characters
// followed by "|abc|d".
ArrayCoding::StringEncodeResult ArrayCoding::EncodeStrings(std::span<const std::string> values,
                                                           std::string& stored) {
    std::vector<uint8_t> block;
    block.reserve(values.size() + 1);
    block.push_back(static_cast<uint8_t>(ArrayType::String));
    size_t textBytes = 0;
    for (const std::string& value : values) {
        const size_t units = Utf16Text::Length(value);
        // Each length is stored in a single byte, so the limit must not exceed 255. `stored` is
        // still untouched on this return.
        if (units > MaxStringUnits) {
            return StringEncodeResult::TooLong;
        }
        block.push_back(static_cast<uint8_t>(units));
        textBytes += value.size();
    }
    stored = Base64::Encode(block);
    stored.reserve(stored.size() + 1 + textBytes);
    stored += '|';
    for (const std::string& value : values) {
        stored += value;
    }
    return StringEncodeResult::Ok;
}

ArrayDecodeResult ArrayCoding::DecodeStrings(std::string_view stored,
                                             std::vector<std::string>& values) {
    values.clear();
    // The first "|" is the right one even when the texts contain more, because Base64 has no such
    // character.
    const size_t separator = stored.find('|');
    if (separator == std::string_view::npos || separator < MinimumSeparatorPosition) {
        return ArrayDecodeResult::Corrupt;
    }
    const auto block = Base64::Decode(stored.substr(0, separator));
    if (!block || block->empty()) {
        return ArrayDecodeResult::Corrupt;
    }
    if ((*block)[0] != static_cast<uint8_t>(ArrayType::String)) {
        return ArrayDecodeResult::WrongType;
    }
    std::string_view text = stored.substr(separator + 1);
    values.reserve(block->size() - 1);
    for (size_t i = 1; i < block->size(); i++) {
        // The stored lengths count UTF-16 units, so each has to be turned into a byte count of the
        // remaining text before cutting.
        const auto bytes = Utf16Text::BytesForUnits(text, (*block)[i]);
        if (!bytes) {
            // Drops the strings already read, so the caller never sees a partial array.
            values.clear();
            return ArrayDecodeResult::Corrupt;
        }
        values.emplace_back(text.substr(0, *bytes));
        // Moves to the start of the next string; the texts have no separators between them.
        text.remove_prefix(*bytes);
    }
    return ArrayDecodeResult::Ok;
}

}  // namespace Delvemark
