// The typed helpers of the save store: everything beyond plain ints, floats and
// strings is packed into those three.
#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/Base64.h"
#include "persistence/Saving.h"

namespace Delvemark {
namespace {

// Derived keys share the maps with plain ones: "home" with suffix "x" is the entry "homex", which
// SetInt("homex") would overwrite.
std::string Joined(std::string_view key, std::string_view suffix) {
    std::string text(key);
    text += suffix;
    return text;
}

// Stores each float's bit pattern, not its rounded value: 1.0f becomes 0x3F800000. FloatAt
// reverses this exactly, so no precision is lost on the way to the file and back.
void AppendFloats(std::vector<uint32_t>& numbers, std::initializer_list<float> values) {
    for (const float value : values) {
        numbers.push_back(std::bit_cast<uint32_t>(value));
    }
}

// Does no range check; callers test numbers.size() before they ask for index i.
float FloatAt(const std::vector<uint32_t>& numbers, size_t i) {
    return std::bit_cast<float>(numbers[i]);
}

// The stand-in for a missing array: defaultSize copies of the default value.
template <typename T>
std::vector<T> Filled(int32_t defaultSize, const T& value) {
    // A negative size counts as zero; cast straight to size_t, -1 would ask for an enormous
    // vector.
    return std::vector<T>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, value);
}

}  // namespace

bool Saving::SetBool(std::string_view name, bool value) {
    SetInt(name, value ? 1 : 0);
    return true;
}

// Only a stored 1 is true. A missing key reads as -1 from GetInt and is therefore false.
bool Saving::GetBool(std::string_view name) {
    return GetInt(name) == 1;
}

void Saving::SplitLong(int64_t input, int32_t& lowBits, int32_t& highBits) {
    // Goes through unsigned so that the shift brings in zeros and the halves are plain bit
    // patterns. 4294967298 (2^32 + 2) gives low 2 and high 1; 3000000000 gives low -1294967296 and
    // high 0.
    const auto bits = static_cast<uint64_t>(input);
    lowBits = static_cast<int32_t>(static_cast<uint32_t>(bits));
    highBits = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

// One value takes two int entries and none under the bare key, so HasKey(key) does not find it,
// and DeleteKey(key) does not remove it.
void Saving::SetLong(std::string_view key, int64_t value) {
    int32_t lowBits = 0;
    int32_t highBits = 0;
    SplitLong(value, lowBits, highBits);
    SetInt(Joined(key, LowBits), lowBits);
    SetInt(Joined(key, HighBits), highBits);
}

int64_t Saving::GetLong(std::string_view key) {
    // The cast to uint32_t prevents sign extension: a low half of -1294967296 must widen to
    // 3000000000, or its sign bits would overwrite the high half in the OR below. When both
    // entries are missing, each half reads as -1 and the result is -1.
    const auto lowBits = static_cast<uint32_t>(GetInt(Joined(key, LowBits)));
    const auto highBits = static_cast<uint32_t>(GetInt(Joined(key, HighBits)));
    return static_cast<int64_t>((uint64_t{highBits} << 32) | lowBits);
}

void Saving::SetIndex(std::string_view key, const Index& index) {
    SetInt(Joined(key, "x"), index.x);
    SetInt(Joined(key, "y"), index.y);
    SetInt(Joined(key, "z"), index.z);
}

// Each coordinate whose entry is missing comes back as -1, so a missing index looks like (-1, -1,
// -1). Callers that need to know ask HasIndex.
Index Saving::GetIndex(std::string_view key) {
    return Index(GetInt(Joined(key, "x")), GetInt(Joined(key, "y")), GetInt(Joined(key, "z")));
}

void Saving::DeleteIndex(std::string_view key) {
    DeleteKey(Joined(key, "x"));
    DeleteKey(Joined(key, "y"));
    DeleteKey(Joined(key, "z"));
}

bool Saving::HasIndex(std::string_view key) {
    // Checking x is enough because SetIndex and DeleteIndex handle the three entries together.
    return HasKey(Joined(key, "x"));
}

// Base64 uses neither commas nor line breaks as digits, so bytes of any value can go through
// SetString and the text file.
bool Saving::SaveBytes(std::string_view key, std::span<const uint8_t> bytes) {
    SetString(key, Base64::Encode(bytes));
    return true;
}

// Every numeric array is saved through here as 32-bit words; the type goes to the encoder with
// them, and GetNumbers must be given the same type to read them back.
bool Saving::SetNumbers(std::string_view key, ArrayType type, std::span<const uint32_t> numbers) {
    return SaveBytes(key, ArrayCoding::EncodeNumbers(type, numbers));
}

// Counterpart of SetNumbers. A missing key gives an empty result without logging, while text that
// is not Base64 gives an empty result and an error in the log.
std::vector<uint32_t> Saving::GetNumbers(std::string_view key, ArrayType type, size_t perElement) {
    std::vector<uint32_t> numbers;
    if (!HasKey(key)) {
        return numbers;
    }
    const auto block = Base64::Decode(GetString(key));
    if (!block) {
        ReportCorrupt(key);
        return numbers;
    }
    // DecodeNumbers fills numbers as the argument is evaluated; ReportDecode then logs anything
    // but Ok. Callers see no failure code, so they have to check the size of what they get.
    ReportDecode(key, ArrayCoding::DecodeNumbers(*block, type, perElement, numbers),
                 ArrayTypeName(type));
    return numbers;
}

// Single vectors, rotations and colours are plain float arrays.
bool Saving::SetVector2(std::string_view key, const glm::vec2& value) {
    std::vector<uint32_t> numbers;
    AppendFloats(numbers, {value.x, value.y});
    // Saved as type Float, not Vector2, so GetVector2 asks for Float with one number per element.
    // GetFloatArray can read the same entry as two floats.
    return SetNumbers(key, ArrayType::Float, numbers);
}

bool Saving::SetVector3(std::string_view key, const glm::vec3& value) {
    std::vector<uint32_t> numbers;
    AppendFloats(numbers, {value.x, value.y, value.z});
    return SetNumbers(key, ArrayType::Float, numbers);
}

bool Saving::SetQuaternion(std::string_view key, const glm::quat& value) {
    std::vector<uint32_t> numbers;
    // The order on file is x, y, z, w; GetQuaternion and GetQuaternionArray depend on it.
    AppendFloats(numbers, {value.x, value.y, value.z, value.w});
    return SetNumbers(key, ArrayType::Float, numbers);
}

bool Saving::SetColor(std::string_view key, const glm::vec4& value) {
    std::vector<uint32_t> numbers;
    AppendFloats(numbers, {value.r, value.g, value.b, value.a});
    return SetNumbers(key, ArrayType::Float, numbers);
}

glm::vec2 Saving::GetVector2(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Float, 1);
    // Covers a missing key and an entry that did not decode, both of which leave too few numbers
    // to index. Numbers beyond the first two are ignored.
    if (numbers.size() < 2) {
        return glm::vec2(0.0f);
    }
    return {FloatAt(numbers, 0), FloatAt(numbers, 1)};
}

glm::vec3 Saving::GetVector3(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Float, 1);
    if (numbers.size() < 3) {
        return glm::vec3(0.0f);
    }
    return {FloatAt(numbers, 0), FloatAt(numbers, 1), FloatAt(numbers, 2)};
}

glm::quat Saving::GetQuaternion(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Float, 1);
    if (numbers.size() < 4) {
        // The fallback is the identity rotation, because a quaternion of four zeros is no rotation
        // at all. This constructor takes w first.
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Index 3 comes first because w is stored last but is the constructor's first argument.
    return glm::quat(FloatAt(numbers, 3), FloatAt(numbers, 0), FloatAt(numbers, 1),
                     FloatAt(numbers, 2));
}

glm::vec4 Saving::GetColor(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Float, 1);
    if (numbers.size() < 4) {
        // The fallback has alpha 0 as well, so a missing colour is fully transparent black.
        return glm::vec4(0.0f);
    }
    return {FloatAt(numbers, 0), FloatAt(numbers, 1), FloatAt(numbers, 2), FloatAt(numbers, 3)};
}

// The default stands in only for a missing key. An entry that exists but is not valid Base64 gives
// the zero vector of the one-argument form, not defaultValue; the three overloads below follow the
// same rule with their own fallbacks.
glm::vec2 Saving::GetVector2(std::string_view key, const glm::vec2& defaultValue) {
    return HasKey(key) ? GetVector2(key) : defaultValue;
}

glm::vec3 Saving::GetVector3(std::string_view key, const glm::vec3& defaultValue) {
    return HasKey(key) ? GetVector3(key) : defaultValue;
}

glm::quat Saving::GetQuaternion(std::string_view key, const glm::quat& defaultValue) {
    return HasKey(key) ? GetQuaternion(key) : defaultValue;
}

glm::vec4 Saving::GetColor(std::string_view key, const glm::vec4& defaultValue) {
    return HasKey(key) ? GetColor(key) : defaultValue;
}

bool Saving::SetIntArray(std::string_view key, std::span<const int32_t> values) {
    // Each int is converted modulo 2^32, so -1 becomes 0xFFFFFFFF; GetIntArray casts it back to
    // -1.
    std::vector<uint32_t> numbers(values.begin(), values.end());
    return SetNumbers(key, ArrayType::Int32, numbers);
}

bool Saving::SetFloatArray(std::string_view key, std::span<const float> values) {
    std::vector<uint32_t> numbers;
    numbers.reserve(values.size());
    for (const float value : values) {
        numbers.push_back(std::bit_cast<uint32_t>(value));
    }
    return SetNumbers(key, ArrayType::Float, numbers);
}

bool Saving::SetVector2Array(std::string_view key, std::span<const glm::vec2> values) {
    std::vector<uint32_t> numbers;
    // Two numbers per vector, laid end to end: (1, 2) and (3, 4) are stored as 1, 2, 3, 4.
    // GetVector2Array takes them apart in the same steps.
    numbers.reserve(2 * values.size());
    for (const auto& value : values) {
        AppendFloats(numbers, {value.x, value.y});
    }
    return SetNumbers(key, ArrayType::Vector2, numbers);
}

bool Saving::SetVector3Array(std::string_view key, std::span<const glm::vec3> values) {
    std::vector<uint32_t> numbers;
    numbers.reserve(3 * values.size());
    for (const auto& value : values) {
        AppendFloats(numbers, {value.x, value.y, value.z});
    }
    return SetNumbers(key, ArrayType::Vector3, numbers);
}

bool Saving::SetQuaternionArray(std::string_view key, std::span<const glm::quat> values) {
    std::vector<uint32_t> numbers;
    numbers.reserve(4 * values.size());
    for (const auto& value : values) {
        // Same x, y, z, w order as the single rotation.
        AppendFloats(numbers, {value.x, value.y, value.z, value.w});
    }
    return SetNumbers(key, ArrayType::Quaternion, numbers);
}

bool Saving::SetColorArray(std::string_view key, std::span<const glm::vec4> values) {
    std::vector<uint32_t> numbers;
    numbers.reserve(4 * values.size());
    for (const auto& value : values) {
        AppendFloats(numbers, {value.r, value.g, value.b, value.a});
    }
    return SetNumbers(key, ArrayType::Color, numbers);
}

// Missing and undecodable entries can both come back empty; HasKey tells whether the key was
// there.
std::vector<int32_t> Saving::GetIntArray(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Int32, 1);
    std::vector<int32_t> values;
    values.reserve(numbers.size());
    for (const uint32_t number : numbers) {
        values.push_back(static_cast<int32_t>(number));
    }
    return values;
}

std::vector<float> Saving::GetFloatArray(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Float, 1);
    std::vector<float> values;
    values.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); i++) {
        values.push_back(FloatAt(numbers, i));
    }
    return values;
}

std::vector<glm::vec2> Saving::GetVector2Array(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Vector2, 2);
    std::vector<glm::vec2> values;
    // Testing i + 2 against the size keeps both reads in range and skips an incomplete tail: with
    // 5 numbers the loop makes two vectors and stops at i = 4. It also avoids subtracting from an
    // unsigned size, which would wrap when the array is empty.
    for (size_t i = 0; i + 2 <= numbers.size(); i += 2) {
        values.emplace_back(FloatAt(numbers, i), FloatAt(numbers, i + 1));
    }
    return values;
}

std::vector<glm::vec3> Saving::GetVector3Array(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Vector3, 3);
    std::vector<glm::vec3> values;
    // Steps by whole vectors, so 7 numbers give two and the last number is left out.
    for (size_t i = 0; i + 3 <= numbers.size(); i += 3) {
        values.emplace_back(FloatAt(numbers, i), FloatAt(numbers, i + 1), FloatAt(numbers, i + 2));
    }
    return values;
}

std::vector<glm::quat> Saving::GetQuaternionArray(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Quaternion, 4);
    std::vector<glm::quat> values;
    for (size_t i = 0; i + 4 <= numbers.size(); i += 4) {
        // As in GetQuaternion, w is read from the fourth place and passed first.
        values.push_back(glm::quat(FloatAt(numbers, i + 3), FloatAt(numbers, i),
                                   FloatAt(numbers, i + 1), FloatAt(numbers, i + 2)));
    }
    return values;
}

std::vector<glm::vec4> Saving::GetColorArray(std::string_view key) {
    const auto numbers = GetNumbers(key, ArrayType::Color, 4);
    std::vector<glm::vec4> values;
    for (size_t i = 0; i + 4 <= numbers.size(); i += 4) {
        values.emplace_back(FloatAt(numbers, i), FloatAt(numbers, i + 1), FloatAt(numbers, i + 2),
                            FloatAt(numbers, i + 3));
    }
    return values;
}

// defaultSize and defaultValue describe the array returned when the key is missing. They do not
// set a minimum length: a stored array is returned at its own size, even when it is shorter or
// empty. The other array overloads with defaults work the same way.
std::vector<int32_t> Saving::GetIntArray(std::string_view key, int32_t defaultValue,
                                         int32_t defaultSize) {
    return HasKey(key) ? GetIntArray(key) : Filled(defaultSize, defaultValue);
}

std::vector<float> Saving::GetFloatArray(std::string_view key, float defaultValue,
                                         int32_t defaultSize) {
    return HasKey(key) ? GetFloatArray(key) : Filled(defaultSize, defaultValue);
}

std::vector<glm::vec2> Saving::GetVector2Array(std::string_view key, const glm::vec2& defaultValue,
                                               int32_t defaultSize) {
    return HasKey(key) ? GetVector2Array(key) : Filled(defaultSize, defaultValue);
}

std::vector<glm::vec3> Saving::GetVector3Array(std::string_view key, const glm::vec3& defaultValue,
                                               int32_t defaultSize) {
    return HasKey(key) ? GetVector3Array(key) : Filled(defaultSize, defaultValue);
}

std::vector<glm::quat> Saving::GetQuaternionArray(std::string_view key,
                                                  const glm::quat& defaultValue,
                                                  int32_t defaultSize) {
    return HasKey(key) ? GetQuaternionArray(key) : Filled(defaultSize, defaultValue);
}

std::vector<glm::vec4> Saving::GetColorArray(std::string_view key, const glm::vec4& defaultValue,
                                             int32_t defaultSize) {
    return HasKey(key) ? GetColorArray(key) : Filled(defaultSize, defaultValue);
}

// Bools have their own encoding and skip SetNumbers, but still end up as Base64 text through
// SaveBytes.
bool Saving::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
    return SaveBytes(key, ArrayCoding::EncodeBools(values));
}

// Follows the steps of GetNumbers with the bool decoder: silent and empty for a missing key,
// logged and empty for text that is not Base64.
std::vector<bool> Saving::GetBoolArray(std::string_view key) {
    std::vector<bool> values;
    if (!HasKey(key)) {
        return values;
    }
    const auto block = Base64::Decode(GetString(key));
    if (!block) {
        ReportCorrupt(key);
        return values;
    }
    ReportDecode(key, ArrayCoding::DecodeBools(*block, values), "boolean");
    return values;
}

std::vector<bool> Saving::GetBoolArray(std::string_view key, bool defaultValue,
                                       int32_t defaultSize) {
    return HasKey(key) ? GetBoolArray(key) : Filled(defaultSize, defaultValue);
}

bool Saving::SetStringArray(std::string_view key, std::span<const std::string> values) {
    // Each string's length is recorded, so replacing a character by a space keeps
    // the lengths right; SetString then has nothing left to replace.
    std::vector<std::string> safeValues;
    safeValues.reserve(values.size());
    bool replaced = false;
    for (const std::string& value : values) {
        // Works on a copy, so the caller's strings keep their commas and line breaks.
        std::string safe = value;
        for (char& c : safe) {
            if (c == ',' || c == '\r' || c == '\n') {
                c = ' ';
                replaced = true;
            }
        }
        safeValues.push_back(std::move(safe));
    }
    std::string stored;
    // Encodes before anything is stored, so when a string is too long the entry already under this
    // key stays as it was and false is returned.
    if (ArrayCoding::EncodeStrings(safeValues, stored) ==
        ArrayCoding::StringEncodeResult::TooLong) {
        Engine::Log::Error(
            fmt::format("Strings cannot be longer than 255 characters when setting {}", key));
        return false;
    }
    // Logged only after encoding has succeeded, so a rejected array does not also report
    // replacements that were never saved.
    if (replaced) {
        Engine::Log::Warning(
            fmt::format("Replaced commas and line breaks with spaces in the value of \"{}\"", key));
    }
    // The encoded strings go in directly, without Base64, which is why GetStringArray passes the
    // text straight to its decoder.
    SetString(key, stored);
    return true;
}

std::vector<std::string> Saving::GetStringArray(std::string_view key) {
    std::vector<std::string> values;
    if (!HasKey(key)) {
        return values;
    }
    // There is no Base64 step that could fail first, so each decoding problem arrives as a result
    // code and is logged by ReportDecode.
    ReportDecode(key, ArrayCoding::DecodeStrings(GetString(key), values), "string");
    return values;
}

std::vector<std::string> Saving::GetStringArray(std::string_view key, std::string_view defaultValue,
                                                int32_t defaultSize) {
    // The view is turned into a std::string so that Filled makes owning strings, which do not
    // depend on the caller's buffer.
    return HasKey(key) ? GetStringArray(key) : Filled(defaultSize, std::string(defaultValue));
}

}  // namespace Delvemark
