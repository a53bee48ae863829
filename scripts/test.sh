#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer,
#      including the windowed screenshot test under Xvfb;
#   2. the threaded tests under ThreadSanitizer;
#   3. every fuzzer for a bounded time (clang, ASan + UBSan);
#   4. every benchmark, briefly, so none of them rots;
# and clang-tidy over the files the last change touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${DELVEMARK_FUZZ_SECONDS:-20}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole suite"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Also catches a pointer kept to a local that has gone out of scope.
ASAN_OPTIONS="detect_stack_use_after_return=1" \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900

echo "== clang-tidy on the files the last change touched"
scripts/tidy.sh

echo "== ThreadSanitizer: threaded tests"
cmake --preset tsan >/dev/null
tsan_targets=$(find tests -name '*ThreadedTest.cpp' | sed -E 's#tests/([^/]+)/.*#test_\1_threaded#' | sort -u)
if [ -n "$tsan_targets" ]; then
    # shellcheck disable=SC2086
    cmake --build --preset tsan -j "$jobs" --target $tsan_targets
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir build/tsan -L threaded --output-on-failure -j "$jobs" --timeout 900
fi

echo "== Fuzzers, ${fuzz_seconds} s each"
if ls fuzz/*.cpp >/dev/null 2>&1; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs" --target fuzzers
    for fuzzer in build/fuzz/fuzz/fuzz_*; do
        name=$(basename "$fuzzer" | sed 's/^fuzz_//')
        corpus=$(mktemp -d)
        [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
        echo "-- $name"
        "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=0 "$corpus" 2>"build/fuzz/$name.log" ||
            { tail -n 60 "build/fuzz/$name.log"; exit 1; }
        rm -rf "$corpus"
    done
fi

echo "== Benchmarks, briefly"
for benchmark in build/asan/bench/bench_*; do
    [ -x "$benchmark" ] || continue
    "$benchmark" --benchmark_min_time=0.01 >/dev/null
done
echo "== All tests passed"
