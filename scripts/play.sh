#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it.
# Arguments are passed to the game, for example: scripts/play.sh --seed 42
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target delvemark
exec build/release/src/delvemark "$@"
