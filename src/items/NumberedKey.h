#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Delvemark {

// The store key of the index-th entry of a numbered list: prefix + index in
// plain decimal ("ChestItemType3").
inline std::string NumberedKey(std::string_view prefix, int32_t index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

}  // namespace Delvemark
