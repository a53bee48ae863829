#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Delvemark {

// First byte of every encoded array.
enum class ArrayType : uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7,
};

// The name used in "<key> is not a <name> array".
const char* ArrayTypeName(ArrayType type);

enum class ArrayDecodeResult {
    Ok,
    Corrupt,    // the block does not match its counts (or is not Base64 at all)
    WrongType,  // a valid block of another array type
};

// The byte blocks typed arrays are stored as (Base64-encoded, as string values).
// Every 32-bit number is little-endian whatever the machine's byte order; floats
// travel as their IEEE 754 bit patterns.
class ArrayCoding {
public:
    // Type byte, then numbersPerElement numbers per element.
    static std::vector<uint8_t> EncodeNumbers(ArrayType type, std::span<const uint32_t> numbers);
    // Numbers of whole elements of numbersPerElement numbers each.
    static ArrayDecodeResult DecodeNumbers(std::span<const uint8_t> block, ArrayType expected,
                                           size_t numbersPerElement,
                                           std::vector<uint32_t>& numbers);

    // Type byte 2, the count as int32, then one bit per element, lowest bit first.
    static std::vector<uint8_t> EncodeBools(const std::vector<bool>& values);
    static ArrayDecodeResult DecodeBools(std::span<const uint8_t> block, std::vector<bool>& values);

    enum class StringEncodeResult { Ok, TooLong };
    // Base64 of (type byte 3, one UTF-16 length byte per string), "|", the strings
    // joined. Strings of 256 UTF-16 units or more cannot be stored.
    static StringEncodeResult EncodeStrings(std::span<const std::string> values,
                                            std::string& stored);
    static ArrayDecodeResult DecodeStrings(std::string_view stored,
                                           std::vector<std::string>& values);

    static constexpr size_t MaxStringUnits = 255;

    static void AppendInt32(std::vector<uint8_t>& bytes, uint32_t value);
    static uint32_t ReadInt32(std::span<const uint8_t> bytes, size_t offset);
};

}  // namespace Delvemark
