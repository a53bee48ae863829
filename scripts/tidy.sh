#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy: bugprone, performance) on the C++
# files changed since a base revision (default: the previous commit), using a
# compile_commands.json of a build folder that compiles every file on its own
# (the sanitizer builds compile sixteen at a time, which clang-tidy cannot
# read); by default one configured for this, without building anything.
# Findings are printed; the exit code is non-zero only with --strict.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DELVEMARK_TIDY_BUILD:-build/tidy}
base=${DELVEMARK_TIDY_BASE:-HEAD~1}
strict=0
[ "${1:-}" = "--strict" ] && strict=1

if ! git rev-parse -q --verify "$base" >/dev/null; then
    base=$(git rev-list --max-parents=0 HEAD | tail -n 1)
fi
mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" HEAD -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'tools/*.cpp' | grep -v '/gl/\|/sdl/\|/openal/' || true)
if [ ${#files[@]} -eq 0 ]; then
    echo "clang-tidy: no changed C++ files since $base"
    exit 0
fi
echo "clang-tidy: ${#files[@]} changed files since $base"
if [ -z "${DELVEMARK_TIDY_BUILD:-}" ]; then
    cmake --preset asan -B "$build" -DCMAKE_UNITY_BUILD=OFF >/dev/null
fi
log=$(mktemp)
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>/dev/null || true
findings=$(grep -c ': warning: \|: error: ' "$log" || true)
grep -A3 ': warning: \|: error: ' "$log" | head -n 200 || true
echo "clang-tidy: $findings findings"
rm -f "$log"
if [ "$strict" -eq 1 ] && [ "$findings" -gt 0 ]; then
    exit 1
fi
