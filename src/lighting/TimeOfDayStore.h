#pragma once

#include <optional>
#include <string_view>

namespace Delvemark {

// Where the time of day is kept between sessions: the world's save store.
// The app wires it to `Saving`; tests use a map.
class TimeOfDayStore {
public:
    virtual ~TimeOfDayStore() = default;
    // No value when the key was never saved.
    virtual std::optional<float> GetSavedFloat(std::string_view key) = 0;
    virtual void SaveFloat(std::string_view key, float value) = 0;
};

}  // namespace Delvemark
