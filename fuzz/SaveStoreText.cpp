// The save store's text reader and the array decoders behind its typed getters,
// fed with arbitrary files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "persistence/ArrayCoding.h"
#include "persistence/Base64.h"
#include "persistence/SaveFileText.h"

using namespace Delvemark;

namespace {

// Tries one stored string as every kind of array, whatever it was saved as. String arrays are
// decoded from the text itself, while numbers and bools need the Base64 block, so text that is not
// Base64 ends after the first attempt.
void DecodeAsEveryArray(std::string_view stored) {
    std::vector<std::string> strings;
    ArrayCoding::DecodeStrings(stored, strings);
    const auto block = Base64::Decode(stored);
    if (!block) {
        return;
    }
    std::vector<uint32_t> numbers;
    // `perElement` is how many numbers make up one element, such as 3 for a Vector3.
    const struct {
        ArrayType type;
        size_t perElement;
    } numberArrays[] = {{ArrayType::Float, 1},      {ArrayType::Int32, 1},
                        {ArrayType::Vector2, 2},    {ArrayType::Vector3, 3},
                        {ArrayType::Quaternion, 4}, {ArrayType::Color, 4}};
    for (const auto& array : numberArrays) {
        // Only a block that decodes as Ok is encoded again, and it must then give back exactly the
        // same bytes. A refused block is a normal outcome and moves on to the next type.
        if (ArrayCoding::DecodeNumbers(*block, array.type, array.perElement, numbers) ==
                ArrayDecodeResult::Ok &&
            ArrayCoding::EncodeNumbers(array.type, numbers) != *block) {
            __builtin_trap();
        }
    }
    std::vector<bool> bools;
    ArrayCoding::DecodeBools(*block, bools);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SaveStoreMaps maps;
    SaveFileText::Read(text, maps, "fuzz.sav");
    for (const auto& [key, value] : maps.stringValues) {
        DecodeAsEveryArray(value);
    }
    // What the store writes, it must read back to the same text.
    const std::string written = SaveFileText::Write(maps);
    // The second text is compared with the first one written, not with the input, because
    // arbitrary input need not be in the form the writer produces.
    SaveStoreMaps again;
    SaveFileText::Read(written, again, "fuzz.sav");
    if (SaveFileText::Write(again) != written) {
        __builtin_trap();
    }
    return 0;
}
