// Compares generation's own sine and cosine with this machine's C library
// over every float whose magnitude lies in [LOW, HIGH), both signs:
//
//   generation_trig_check [LOW HIGH]        (default 0 64)
//
// Counts the results that differ from the library's single-precision sinf
// and cosf, and from its double-precision sin and cos rounded to float (the
// nearest floats to the true values but for the rarest ties). Run on another
// platform, the second count should stay 0 whatever the first says.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "framework/GenerationTrig.h"

using BrennixFramework::GenerationTrig;

namespace {

struct Counts {
    std::atomic<uint64_t> angles{0};
    std::atomic<uint64_t> sinFromSinf{0}, cosFromCosf{0};
    std::atomic<uint64_t> sinFromDouble{0}, cosFromDouble{0};
};

bool Differ(float a, float b) {
    return std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b);
}

void CheckEvery(uint32_t first, uint32_t end, uint32_t stride, Counts& counts) {
    uint64_t angles = 0, sinf = 0, cosf = 0, sinDouble = 0, cosDouble = 0;
    for (uint64_t bits = first; bits < end; bits += stride) {
        for (const uint32_t sign : {0u, 0x80000000u}) {
            const float x = std::bit_cast<float>(static_cast<uint32_t>(bits) | sign);
            const float sine = GenerationTrig::Sin(x);
            const float cosine = GenerationTrig::Cos(x);
            angles++;
            sinf += Differ(sine, std::sin(x));
            cosf += Differ(cosine, std::cos(x));
            sinDouble += Differ(sine, static_cast<float>(std::sin(static_cast<double>(x))));
            cosDouble += Differ(cosine, static_cast<float>(std::cos(static_cast<double>(x))));
        }
    }
    counts.angles += angles;
    counts.sinFromSinf += sinf;
    counts.cosFromCosf += cosf;
    counts.sinFromDouble += sinDouble;
    counts.cosFromDouble += cosDouble;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: generation_trig_check [LOW HIGH]\n");
        return 2;
    }
    const float low = argc == 3 ? std::strtof(argv[1], nullptr) : 0.0f;
    const float high = argc == 3 ? std::strtof(argv[2], nullptr) : 64.0f;
    if (!(low >= 0.0f && low < high && std::isfinite(high))) {
        std::fprintf(stderr, "generation_trig_check: need 0 <= LOW < HIGH, both finite\n");
        return 2;
    }
    const uint32_t first = std::bit_cast<uint32_t>(low);
    const uint32_t end = std::bit_cast<uint32_t>(high);
    const uint32_t threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    Counts counts;
    std::vector<std::thread> workers;
    for (uint32_t t = 0; t < threads; t++) {
        workers.emplace_back(CheckEvery, first + t, end, threads, std::ref(counts));
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::printf("|x| in [%g, %g): %llu angles\n", static_cast<double>(low),
                static_cast<double>(high), static_cast<unsigned long long>(counts.angles.load()));
    std::printf("  differ from sinf: %llu, from cosf: %llu\n",
                static_cast<unsigned long long>(counts.sinFromSinf.load()),
                static_cast<unsigned long long>(counts.cosFromCosf.load()));
    std::printf("  differ from sin, cos rounded to float: %llu, %llu\n",
                static_cast<unsigned long long>(counts.sinFromDouble.load()),
                static_cast<unsigned long long>(counts.cosFromDouble.load()));
    return 0;
}
