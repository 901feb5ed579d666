#!/usr/bin/env bash
# Builds Tovarin (release) and starts it with its built-in content.
# Extra arguments are passed to the game, e.g. ./scripts/play.sh --headless --frames 600
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVARIN_TESTS=OFF -DTOVARIN_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target tovarin
exec build/release/tovarin "$@"
