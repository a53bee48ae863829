/*
 * Lets tests save and read back floats without a save file; an unknown key gives no value, and
 * saving a key again replaces its value.
 */
#pragma once

#include <map>
#include <string>

#include "lighting/TimeOfDayStore.h"

namespace DelvemarkTests {

// A save store of floats kept in memory.
class MapTimeStore : public Delvemark::TimeOfDayStore {
public:
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, float, std::less<>> values;

    std::optional<float> GetSavedFloat(std::string_view key) override {
        const auto found = values.find(key);
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void SaveFloat(std::string_view key, float value) override { values[std::string(key)] = value; }
};

}  // namespace DelvemarkTests
