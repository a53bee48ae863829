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

int32_t BrenMaths::FloorDouble(double value) {
    const int32_t truncated = ToInt(value);
    return truncated > value ? truncated - 1 : truncated;
}

int64_t BrenMaths::FloorDoubleToLong(double value) {
    const int64_t truncated = ToLong(value);
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

int32_t BrenMaths::NegativeMod(int32_t number, int32_t mod) {
    int32_t remainder = 0;
    if (mod == 0) {
        remainder = number;
    } else if (mod == -1) {
        remainder = 0;
    } else {
        remainder = number % mod;
    }
    return remainder < 0 ? remainder + mod : remainder;
}

float BrenMaths::ProportionalOffset(float input, float inputMin, float inputMax) {
    return (input - inputMin) / (inputMax - inputMin);
}

int32_t BrenMaths::ProportionalOffset(int32_t input, int32_t inputMin, int32_t inputMax,
                                      int32_t outputMin, int32_t outputMax) {
    const float proportion =
        static_cast<float>(input - inputMin) / static_cast<float>(inputMax - inputMin);
    return outputMin + ToInt(proportion * static_cast<float>(outputMax - outputMin));
}

}  // namespace BrennixFramework
