/*
 * Times the small helpers that world code calls in great numbers, one operation per benchmark:
 * random draws, trigonometry, index hashing and text, and list appends. Each benchmark builds its
 * own objects before the timed loop and shares nothing with the others, so they can run alone or
 * in any order. Seeds are fixed, which makes runs comparable, and results go through
 * DoNotOptimize, without which the compiler could drop the work being timed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/ExtensionMethods.h"
#include "framework/GenerationTrig.h"
#include "framework/Random.h"
#include "world/CachedList.h"
#include "world/Index.h"

namespace {

using BrennixFramework::ExtensionMethods;
using BrennixFramework::GenerationTrig;
using BrennixFramework::Random;
using Delvemark::CachedList;
using Delvemark::Index;

void BM_RandomNext(benchmark::State& state) {
    Random random(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Next());
    }
}
BENCHMARK(BM_RandomNext);

void BM_RandomNextBounded(benchmark::State& state) {
    Random random(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.Next(-100, 100));
    }
}
BENCHMARK(BM_RandomNextBounded);

void BM_RandomNextLargeRange(benchmark::State& state) {
    Random random(12345);
    for (auto _ : state) {
        // This span is 2^32 - 1, more than an int32_t can hold, while the bounded case above spans
        // only 200.
        benchmark::DoNotOptimize(random.Next(INT32_MIN, INT32_MAX));
    }
}
BENCHMARK(BM_RandomNextLargeRange);

void BM_RandomNextDouble(benchmark::State& state) {
    Random random(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.NextDouble());
    }
}
BENCHMARK(BM_RandomNextDouble);

void BM_RandomNextLong(benchmark::State& state) {
    Random random(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtensionMethods::NextLong(random));
    }
}
BENCHMARK(BM_RandomNextLong);

// Every per-chunk pass reseeds its generator, so reseeding is on the hot path.
void BM_RandomReseed(benchmark::State& state) {
    Random random(0);
    int32_t seed = 0;
    for (auto _ : state) {
        // A new seed each time, so no round repeats the one before; the whole generator is then
        // marked as used, because no number is drawn from it.
        random.Reseed(seed++);
        benchmark::DoNotOptimize(random);
    }
}
BENCHMARK(BM_RandomReseed);

// A carver's step takes a sine and a cosine of its turning direction.
void BM_GenerationTrigStep(benchmark::State& state) {
    float direction = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GenerationTrig::Cos(direction));
        benchmark::DoNotOptimize(GenerationTrig::Sin(direction));
        direction += 0.173f;
        // Keeps the angle between about -25 and 25, so both signs are met, and the float stays
        // small enough for the 0.173 step to count. One sweep takes about 290 steps.
        if (direction > 25.0f) {
            direction = -25.0f;
        }
    }
}
BENCHMARK(BM_GenerationTrigStep);

void BM_IndexHash(benchmark::State& state) {
    int32_t i = 0;
    for (auto _ : state) {
        // Unpacks the counter into varied coordinates, z running negative: i = 300 gives x = 12, y
        // = 1, z = -1.
        const Index index(i & 31, (i >> 5) & 7, -(i >> 8));
        benchmark::DoNotOptimize(index.HashIndex());
        i++;
    }
}
BENCHMARK(BM_IndexHash);

// A chunk lookup: one probe of a table keyed by the hash, over a region's
// worth of chunks.
void BM_IndexHashLookup(benchmark::State& state) {
    std::unordered_map<int64_t, int> table;
    std::vector<Index> keys;
    for (int x = 0; x < 24; x++) {
        for (int y = 0; y < 4; y++) {
            for (int z = 0; z < 24; z++) {
                keys.emplace_back(x, y, z);
                table[keys.back().HashIndex()] = x + y + z;
            }
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        // The keys were all inserted above, 24 x 4 x 24 = 2,304 of them, so each probe is a hit.
        // Hashing the key is part of the measured time.
        benchmark::DoNotOptimize(table.find(keys[i].HashIndex()));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_IndexHashLookup);

void BM_IndexToString(benchmark::State& state) {
    const Index index(-12, 3, 23);
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.ToString());
    }
}
BENCHMARK(BM_IndexToString);

// The per-append lock and the reuse of storage after Clear.
void BM_CachedListAddClear(benchmark::State& state) {
    CachedList<int> list;
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; i++) {
            list.Add(i);
        }
        benchmark::DoNotOptimize(list.Data());
        list.Clear();
    }
    // Makes the reported rate one of appends, not of whole fill-and-clear rounds.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CachedListAddClear)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
