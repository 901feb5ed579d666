#!/usr/bin/env bash
# Builds Tovarin with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# fuzzes the parsers of outside input briefly. The benchmark programs are built too (so they
# keep compiling) but not run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVARIN_SANITIZE=ON -DTOVARIN_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
# Picture tests and screenshots draw offscreen with Mesa's software renderer: no display needed.
export SDL_VIDEODRIVER=offscreen
ctest --test-dir build/asan --output-on-failure -j "$jobs"
./scripts/fuzz.sh
