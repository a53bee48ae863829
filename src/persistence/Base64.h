#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Delvemark {

// Standard Base64 (RFC 4648) with "=" fill characters.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // Strict: the length must be a multiple of four, only the alphabet and
    // trailing fill characters may appear. No value for anything else.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace Delvemark
