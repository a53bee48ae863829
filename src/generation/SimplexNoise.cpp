/*
 * Sums octaves of simplex noise sampled at a seed-shifted position. GetValue runs Noise once per
 * octave; Noise skews the point onto a square or cubic grid to find its cell, unskews the cell to
 * get offsets from the simplex corners, and adds one Corner2D or Corner3D term per corner. The
 * hash table turns wrapped cell coordinates into the number from which Gradient picks a direction.
 * The seed enters in GetValue, before the frequency is applied, so Noise itself depends on nothing
 * but its arguments.
 */
#include "generation/SimplexNoise.h"

#include <array>
#include <cstddef>

#include "framework/BrenMaths.h"

namespace Delvemark::Generators {
namespace {

// Ken Perlin's reference permutation of improved noise.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

// Written twice so that an index of up to 511 never needs a second wrap.
constexpr std::array<uint8_t, 512> MakeHash() {
    std::array<uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < 512; i++) {
        // The mask makes entry 256 equal entry 0, entry 257 equal entry 1, and so on.
        doubled[i] = kPermutation[i & 255];
    }
    return doubled;
}

constexpr std::array<uint8_t, 512> hash = MakeHash();

// F2 skews a 2D point onto the square grid and G2 undoes it; F3 and G3 do the same in 3D. The
// decimal offsets inside Noise are multiples of G2 and G3, so a change to one of these must be
// carried over there.
constexpr double F2 = 0.366025403;
constexpr double G2 = 0.211324865;
constexpr double F3 = 0.333333333;
constexpr double G3 = 0.166666667;

// Cell coordinates can be huge when many octaves double the frequency; the
// sum is formed in 64 bits so it cannot overflow.
double CellSum(int32_t a, int32_t b) {
    return static_cast<double>(int64_t{a} + b);
}
double CellSum(int32_t a, int32_t b, int32_t c) {
    return static_cast<double>(int64_t{a} + b + c);
}

// The weight is (0.5 - squared distance) to the fourth power, so a corner's influence fades
// smoothly to zero at its rim.
double Corner2D(int32_t gradientIndex, double x, double y) {
    double t = 0.5 - x * x - y * y;
    // Must come before the squaring: an even power would turn a negative t positive, and corners
    // out of reach would add to the sum.
    if (t < 0.0) {
        return 0.0;
    }
    t *= t;
    return t * t * SimplexNoise::Gradient(gradientIndex, x, y);
}

// Works as Corner2D does, with a squared radius of 0.6.
double Corner3D(int32_t gradientIndex, double x, double y, double z) {
    double t = 0.6 - x * x - y * y - z * z;
    if (t < 0.0) {
        return 0.0;
    }
    t *= t;
    return t * t * SimplexNoise::Gradient(gradientIndex, x, y, z);
}

}  // namespace

int32_t SimplexNoise::FastFloor(double x) {
    // Saturating: positions far outside the int range are not undefined
    // behaviour, they only land in the outermost cell.
    const int32_t truncated = BrennixFramework::BrenMaths::ToInt(x);
    if (x > 0.0) {
        return truncated;
    }
    // Subtracting one from INT32_MIN would overflow, so the lowest cell stays where it is.
    // Otherwise -0.5 truncates to 0 and gives -1, while -2.0 gives -3.
    return truncated == INT32_MIN ? INT32_MIN : truncated - 1;
}

// The low three bits choose one of eight directions: bit 2 swaps the axes, bits 0 and 1 set the
// signs. For 5 (binary 101) u is y and v is x, which gives -y + 2x.
double SimplexNoise::Gradient(int32_t hashValue, double x, double y) {
    const int32_t h = hashValue & 7;
    const double u = (h & 4) != 0 ? y : x;
    const double v = (h & 4) != 0 ? x : y;
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -2.0 * v : 2.0 * v);
}

// Sixteen codes share twelve directions, each along two of the three axes; codes 12 to 15 repeat
// the results of 0, 9, 1 and 11. Code 12, for example, gives y + x, as code 0 does.
double SimplexNoise::Gradient(int32_t hashValue, double x, double y, double z) {
    const int32_t h = hashValue & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -v : v);
}

double SimplexNoise::Noise(double x, double y) {
    const double s = (x + y) * F2;
    const int32_t i = FastFloor(x + s);
    const int32_t j = FastFloor(y + s);

    // Unskews the cell origin and measures the point from it. For (1.0, 0.5) the cell is (1, 1), t
    // is about 0.423, and the offsets are about 0.423 and -0.077.
    const double t = CellSum(i, j) * G2;
    const double x0 = x - (i - t);
    const double y0 = y - (j - t);

    int32_t i1 = 0;
    int32_t j1 = 1;
    // The larger offset tells which of the cell's two triangles holds the point, and so whether
    // the middle corner is a step along x or along y. A tie takes the y step.
    if (x0 > y0) {
        i1 = 1;
        j1 = 0;
    }

    const double x1 = x0 - i1 + G2;
    const double y1 = y0 - j1 + G2;
    // The last corner is one step along both axes, so its unskew correction is twice G2.
    const double x2 = x0 - 1.0 + 0.42264973;
    const double y2 = y0 - 1.0 + 0.42264973;

    // Masking also wraps negative cells, -1 becoming 255, so the pattern repeats every 256 cells.
    // With a step of 1 and a hash of 255 added, the index reaches 511 at most.
    const int32_t ii = i & 255;
    const int32_t jj = j & 255;

    double sum = Corner2D(hash[ii + hash[jj]], x0, y0);
    sum += Corner2D(hash[ii + i1 + hash[jj + j1]], x1, y1);
    sum += Corner2D(hash[ii + 1 + hash[jj + 1]], x2, y2);
    return 40.0 * sum;
}

double SimplexNoise::Noise(double x, double y, double z) {
    const double s = (x + y + z) * F3;
    const int32_t i = FastFloor(x + s);
    const int32_t j = FastFloor(y + s);
    const int32_t k = FastFloor(z + s);

    const double t = CellSum(i, j, k) * G3;
    const double x0 = x - (i - t);
    const double y0 = y - (j - t);
    const double z0 = z - (k - t);

    int32_t i1, j1, k1, i2, j2, k2;
    // Ranks the offsets: the second corner steps along the largest axis, the third along the two
    // largest. Offsets 0.5, 0.1, 0.3 give steps (1, 0, 0) and then (1, 0, 1).
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }

    // The corrections grow by G3 with each axis stepped: once, twice, then three times for the far
    // corner.
    const double x1 = x0 - i1 + 0.166666667;
    const double y1 = y0 - j1 + 0.166666667;
    const double z1 = z0 - k1 + 0.166666667;
    const double x2 = x0 - i2 + 0.333333334;
    const double y2 = y0 - j2 + 0.333333334;
    const double z2 = z0 - k2 + 0.333333334;
    const double x3 = x0 - 1.0 + 0.500000001;
    const double y3 = y0 - 1.0 + 0.500000001;
    const double z3 = z0 - 1.0 + 0.500000001;

    const int32_t ii = i & 255;
    const int32_t jj = j & 255;
    const int32_t kk = k & 255;

    double sum = Corner3D(hash[ii + hash[jj + hash[kk]]], x0, y0, z0);
    sum += Corner3D(hash[ii + i1 + hash[jj + j1 + hash[kk + k1]]], x1, y1, z1);
    sum += Corner3D(hash[ii + i2 + hash[jj + j2 + hash[kk + k2]]], x2, y2, z2);
    sum += Corner3D(hash[ii + 1 + hash[jj + 1 + hash[kk + 1]]], x3, y3, z3);
    return 32.0 * sum;
}

double SimplexNoise::GetValue(double x, double y, double frequency, double amplitude,
                              double persistence, int32_t octaves) const {
    if (octaves < 1) {
        return 0.0;
    }
    // Adding the seed before scaling means that each octave is shifted by the seed times its own
    // frequency.
    const double sx = static_cast<double>(Seed) + x;
    const double sy = static_cast<double>(Seed) + y;
    double value = 0.0;
    double f = frequency;
    double a = amplitude;
    for (int32_t octave = 0; octave < octaves; octave++) {
        value += a * Noise(sx * f, sy * f);
        // With amplitude 1 and persistence 0.5, three octaves weigh 1, 0.5 and 0.25 while the
        // frequency doubles each time.
        a *= persistence;
        f *= 2.0;
    }
    return value;
}

double SimplexNoise::GetValue(double x, double y, double z, double frequency, double amplitude,
                              double persistence, int32_t octaves) const {
    if (octaves < 1) {
        return 0.0;
    }
    const double sx = static_cast<double>(Seed) + x;
    const double sy = static_cast<double>(Seed) + y;
    const double sz = static_cast<double>(Seed) + z;
    double value = 0.0;
    double f = frequency;
    double a = amplitude;
    for (int32_t octave = 0; octave < octaves; octave++) {
        value += a * Noise(sx * f, sy * f, sz * f);
        a *= persistence;
        f *= 2.0;
    }
    return value;
}

double SimplexNoise::GetNormalisedValue(double x, double y, const NoiseData& data) const {
    const double sum =
        GetValue(x, y, data.frequency, data.amplitude, data.persistence, data.octaves);
    // Shifts and then scales, without clamping: a sum of -0.5 with givenMax 1 and scale 0.5 gives
    // 0.25.
    return (sum + static_cast<double>(data.givenMax)) * static_cast<double>(data.scale);
}

}  // namespace Delvemark::Generators
