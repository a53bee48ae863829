#include "framework/GenerationTrig.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace BrennixFramework {
namespace {

// The first 256 bits of 2/pi, most significant first.
constexpr std::array<uint32_t, 8> TwoOverPiBits = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                                   0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// pi/2 in three parts. The first two hold 33 bits each, so their products
// with a quarter-turn count below 2^20 are exact.
constexpr double HalfPiHigh = 0x1.921fb544p+0;
constexpr double HalfPiMiddle = 0x1.0b4611a6p-34;
constexpr double HalfPiLow = 0x1.3198a2e037073p-69;
constexpr double HalfPi = 0x1.921fb54442d18p+0;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;

// Below this (2^18) the three-part subtraction keeps the reduced angle exact
// enough; at and above it the angle is reduced with the bits of 2/pi.
constexpr float ShortReductionLimit = 262144.0f;

// Taylor coefficients 1/n! with alternating signs: sine from x^3 to x^17,
// cosine from x^2 to x^18. On |r| <= pi/4 the first term left out is below
// 1e-19, far under a float's rounding step.
constexpr std::array<double, 8> SineTerms = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0};
constexpr std::array<double, 9> CosineTerms = {-1.0 / 2.0,
                                               1.0 / 24.0,
                                               -1.0 / 720.0,
                                               1.0 / 40320.0,
                                               -1.0 / 3628800.0,
                                               1.0 / 479001600.0,
                                               -1.0 / 87178291200.0,
                                               1.0 / 20922789888000.0,
                                               -1.0 / 6402373705728000.0};

// An angle as r + quadrant * pi/2 (mod 2 pi), |r| at most pi/4 and a rounding.
struct Reduced {
    double r = 0.0;
    uint32_t quadrant = 0;
};

// 32 bits of 2/pi from bit `first` on, where bit 1 is worth 1/2; the bits
// before bit 1 are 0.
uint32_t TwoOverPiWord(int first) {
    if (first <= -31) {
        return 0;
    }
    if (first <= 0) {
        return TwoOverPiBits[0] >> (1 - first);
    }
    const auto word = static_cast<size_t>((first - 1) / 32);
    const int shift = (first - 1) % 32;
    const uint64_t next = word + 1 < TwoOverPiBits.size() ? TwoOverPiBits[word + 1] : 0;
    const uint64_t pair = (static_cast<uint64_t>(TwoOverPiBits[word]) << 32) | next;
    return static_cast<uint32_t>((pair << shift) >> 32);
}

// For 0 <= x < 2^18. Each step is its own statement, so no compiler fuses
// a multiply and an add whatever its contraction setting.
Reduced ReduceShort(float x) {
    const double angle = x;
    double scaled = angle * TwoOverPi;
    scaled = scaled + 0.5;
    const auto turns = static_cast<int64_t>(scaled);
    const auto k = static_cast<double>(turns);
    double r = k * HalfPiHigh;
    r = angle - r;
    double part = k * HalfPiMiddle;
    r = r - part;
    part = k * HalfPiLow;
    r = r - part;
    return {r, static_cast<uint32_t>(turns & 3)};
}

// For finite x >= 2^18: x = m * 2^e with a 24-bit m, and x * 2/pi is taken
// modulo 4 in integers. The bits of 2/pi before bit e - 1 only add whole
// turns; the 96 after it leave an error below 2^-69 of a quarter turn.
Reduced ReduceLong(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const int e = static_cast<int>((bits >> 23) & 0xFFu) - 150;
    const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int first = e - 1;
    const uint64_t high = m * TwoOverPiWord(first);
    const uint64_t middle = m * TwoOverPiWord(first + 32);
    const uint64_t low = m * TwoOverPiWord(first + 64);
    // The product, high * 2^64 + middle * 2^32 + low, is x * 2/pi times 2^94.
    uint64_t sum = middle + (low >> 32);
    const uint64_t word0 = low & 0xFFFFFFFFu;
    const uint64_t word1 = sum & 0xFFFFFFFFu;
    sum = high + (sum >> 32);
    const uint64_t word2 = sum & 0xFFFFFFFFu;
    uint32_t quadrant = static_cast<uint32_t>(word2 >> 30) & 3u;
    const uint64_t fraction = ((word2 & 0x3FFFFFFFu) << 34) | (word1 << 2) | (word0 >> 30);
    // Past half a quarter turn the angle counts back from the next quadrant:
    // read as signed, the fraction is then the distance below it.
    if ((fraction >> 63) != 0) {
        quadrant = (quadrant + 1) & 3u;
    }
    double r = static_cast<double>(static_cast<int64_t>(fraction));
    r = r * 0x1p-64;
    r = r * HalfPi;
    return {r, quadrant};
}

Reduced Reduce(float magnitude) {
    return magnitude < ShortReductionLimit ? ReduceShort(magnitude) : ReduceLong(magnitude);
}

double SineOfReduced(double r) {
    const double square = r * r;
    double sum = SineTerms.back();
    for (size_t i = SineTerms.size() - 1; i-- > 0;) {
        sum = sum * square;
        sum = sum + SineTerms[i];
    }
    double cube = square * r;
    cube = cube * sum;
    return r + cube;
}

double CosineOfReduced(double r) {
    const double square = r * r;
    double sum = CosineTerms.back();
    for (size_t i = CosineTerms.size() - 1; i-- > 0;) {
        sum = sum * square;
        sum = sum + CosineTerms[i];
    }
    sum = sum * square;
    return 1.0 + sum;
}

bool IsFinite(float x) {
    return (std::bit_cast<uint32_t>(x) & 0x7F800000u) != 0x7F800000u;
}

}  // namespace

float GenerationTrig::Sin(float x) {
    if (!IsFinite(x)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // sin(-x) = -sin(x), the sign bit included, so -0 gives -0.
    const bool negative = (std::bit_cast<uint32_t>(x) >> 31) != 0;
    const Reduced angle = Reduce(negative ? -x : x);
    double value = 0.0;
    switch (angle.quadrant) {
        case 0:
            value = SineOfReduced(angle.r);
            break;
        case 1:
            value = CosineOfReduced(angle.r);
            break;
        case 2:
            value = -SineOfReduced(angle.r);
            break;
        default:
            value = -CosineOfReduced(angle.r);
            break;
    }
    return static_cast<float>(negative ? -value : value);
}

float GenerationTrig::Cos(float x) {
    if (!IsFinite(x)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const bool negative = (std::bit_cast<uint32_t>(x) >> 31) != 0;
    const Reduced angle = Reduce(negative ? -x : x);
    switch (angle.quadrant) {
        case 0:
            return static_cast<float>(CosineOfReduced(angle.r));
        case 1:
            return static_cast<float>(-SineOfReduced(angle.r));
        case 2:
            return static_cast<float>(-CosineOfReduced(angle.r));
        default:
            return static_cast<float>(SineOfReduced(angle.r));
    }
}

}  // namespace BrennixFramework
