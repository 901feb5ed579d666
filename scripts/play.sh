#!/usr/bin/env bash
# Builds Tovarin (release) and the chart tool tovarin-chart beside it in build/release/, then
# starts the game with its built-in content.
# Extra arguments are passed to the game, e.g. ./scripts/play.sh --headless --frames 600
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVARIN_TESTS=OFF -DTOVARIN_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target tovarin tovarin-chart
exec build/release/tovarin "$@"
