#pragma once

#include <cstdint>

namespace BrennixFramework {

// Integer and floating-point helpers whose exact rounding world generation relies on.
class BrenMaths {
public:
    static int32_t FloorDouble(double value);
    static int64_t FloorDoubleToLong(double value);
    static int32_t NegativeMod(int32_t number, int32_t mod);
    static float ProportionalOffset(float input, float inputMin, float inputMax);
    static int32_t ProportionalOffset(int32_t input, int32_t inputMin, int32_t inputMax,
                                      int32_t outputMin, int32_t outputMax);

    // value / size rounded toward negative infinity (size > 0): the chunk of
    // a block, the region of a chunk.
    static constexpr int32_t FloorDivide(int32_t value, int32_t size) {
        return value >= 0 ? value / size : -((-(value + 1)) / size) - 1;
    }

    // Saturating float-to-int conversions: NaN gives 0, values past the range
    // give the nearest end. Plain casts of such values are undefined in C++.
    static int32_t ToInt(double value);
    static int64_t ToLong(double value);

    // Two's-complement wrap-around of int32 arithmetic, which the generator
    // and the coordinate maths rely on; spelled out through unsigned types
    // because signed overflow is undefined in C++.
    static constexpr int32_t WrappingAdd(int32_t left, int32_t right) {
        return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right));
    }
    static constexpr int32_t WrappingSubtract(int32_t left, int32_t right) {
        return static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(right));
    }
    static constexpr int32_t WrappingMultiply(int32_t left, int32_t right) {
        return static_cast<int32_t>(static_cast<uint32_t>(left) * static_cast<uint32_t>(right));
    }
};

}  // namespace BrennixFramework
