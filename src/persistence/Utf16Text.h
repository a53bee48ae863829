#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Delvemark {

// Our strings are UTF-8, but string arrays record each string's length in
// UTF-16 code units (one unit per character of the Basic Multilingual Plane,
// two for the others), which is what the save format has always counted.
// A byte that does not start a valid UTF-8 sequence counts as one unit, the
// same way on both sides, so any text measures and splits consistently.
class Utf16Text {
public:
    static size_t Length(std::string_view text);
    // The number of UTF-8 bytes that make up the first `units` UTF-16 units of
    // the text; no value when the text is shorter or the cut would fall inside a
    // character that takes two units.
    static std::optional<size_t> BytesForUnits(std::string_view text, size_t units);
};

}  // namespace Delvemark
