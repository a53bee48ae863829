#pragma once

#include <array>
#include <cstdint>

namespace TestSupport {

// A second, separately written reading of the subtractive generator. It keeps
// the table as 64-bit values folded back into int32 after every step and
// derives both ring positions from a draw counter instead of stepping them, so
// a slip in either implementation's index or wrap handling shows up as a
// mismatch.
class ReferenceGenerator {
public:
    explicit ReferenceGenerator(int32_t seed) {
        const int64_t big = 2147483647;
        const int64_t magnitude = seed == INT32_MIN ? big : (seed < 0 ? -int64_t{seed} : seed);
        int64_t previous = 161803398 - magnitude;
        table[55] = previous;
        int64_t current = 1;
        for (int step = 1; step <= 54; step++) {
            const int slot = (21 * step) % 55;
            table[slot] = current;
            current = Fold(previous - current);
            if (current < 0) {
                current = Fold(current + big);
            }
            previous = table[slot];
        }
        for (int round = 0; round < 4; round++) {
            for (int slot = 1; slot <= 55; slot++) {
                const int other = 1 + (slot + 30) % 55;
                table[slot] = Fold(table[slot] - table[other]);
                if (table[slot] < 0) {
                    table[slot] = Fold(table[slot] + big);
                }
            }
        }
    }

    int32_t Sample() {
        draws++;
        const int first = static_cast<int>((draws - 1) % 55) + 1;
        const int second = static_cast<int>((draws + 20) % 55) + 1;
        int64_t value = Fold(table[first] - table[second]);
        if (value == 2147483647) {
            value = 2147483646;
        }
        if (value < 0) {
            value = Fold(value + 2147483647);
        }
        table[first] = value;
        return static_cast<int32_t>(value);
    }

    double Unit() { return Sample() * (1.0 / 2147483647.0); }
    int32_t Below(int32_t max) { return static_cast<int32_t>(Unit() * max); }
    int32_t Between(int32_t min, int32_t max) {
        const int64_t range = int64_t{max} - min;
        if (range <= 2147483647) {
            return static_cast<int32_t>(Unit() * static_cast<double>(range)) + min;
        }
        int64_t magnitude = Sample();
        if (Sample() % 2 == 0) {
            magnitude = -magnitude;
        }
        const double d = (static_cast<double>(magnitude) + 2147483646.0) / 4294967293.0;
        return static_cast<int32_t>(static_cast<int64_t>(d * static_cast<double>(range)) + min);
    }
    uint8_t Byte() { return static_cast<uint8_t>(Sample() & 0xFF); }

private:
    // Two's-complement wrap into the int32 range.
    static int64_t Fold(int64_t value) {
        int64_t wrapped = value & 0xFFFFFFFFLL;
        return wrapped >= 0x80000000LL ? wrapped - 0x100000000LL : wrapped;
    }

    std::array<int64_t, 56> table{};
    int64_t draws = 0;
};

}  // namespace TestSupport
