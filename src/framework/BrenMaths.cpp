#include "framework/BrenMaths.h"

#include <cmath>

namespace BrennixFramework {

int32_t BrenMaths::ToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

int64_t BrenMaths::ToLong(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775807.0) {
        return INT64_MAX;
    }
    if (value <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

// Values below the range saturate at its lowest end: stepping one further
// down would overflow.
int32_t BrenMaths::FloorDouble(double value) {
    const int32_t truncated = ToInt(value);
    if (truncated > value && truncated != INT32_MIN) {
        return truncated - 1;
    }
    return truncated;
}

int64_t BrenMaths::FloorDoubleToLong(double value) {
    const int64_t truncated = ToLong(value);
    if (static_cast<double>(truncated) > value && truncated != INT64_MIN) {
        return truncated - 1;
    }
    return truncated;
}

int32_t BrenMaths::NegativeMod(int32_t number, int32_t mod) {
    int32_t remainder = 0;
    if (mod == 0) {
        remainder = number;
    } else if (mod == -1) {
        // Also keeps INT32_MIN % -1, which traps, from ever being evaluated.
        remainder = 0;
    } else {
        remainder = number % mod;
    }
    if (remainder >= 0) {
        return remainder;
    }
    // For a negative mod the sum can leave int32; it wraps as it always has.
    return static_cast<int32_t>(static_cast<uint32_t>(remainder) + static_cast<uint32_t>(mod));
}

float BrenMaths::ProportionalOffset(float input, float inputMin, float inputMax) {
    return (input - inputMin) / (inputMax - inputMin);
}

int32_t BrenMaths::ProportionalOffset(int32_t input, int32_t inputMin, int32_t inputMax,
                                      int32_t outputMin, int32_t outputMax) {
    // The differences wrap as 32-bit ints do; the products stay in float,
    // because worlds depend on exactly this rounding.
    const float proportion = static_cast<float>(WrappingSubtract(input, inputMin)) /
                             static_cast<float>(WrappingSubtract(inputMax, inputMin));
    const float scaled = proportion * static_cast<float>(WrappingSubtract(outputMax, outputMin));
    return WrappingAdd(outputMin, ToInt(scaled));
}

}  // namespace BrennixFramework
