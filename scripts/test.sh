#!/usr/bin/env bash
# Builds Tovarin once with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, then fuzzes the parsers of outside input briefly with the fuzz programs of the same
# build. The benchmark programs are built too (so they keep compiling) but not run.
#
# One tree serves both: all of our code carries libFuzzer's coverage counters (which the tests
# leave unread), and it is compiled at -O1 with line tables only, so the sanitizers still report
# file and line while a two-core machine builds everything in a reasonable time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)
build=build/ci
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DTOVARIN_SANITIZE=ON -DTOVARIN_WERROR=ON -DTOVARIN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"
echo "build done after ${SECONDS}s"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
# Picture tests and screenshots draw offscreen with Mesa's software renderer: no display needed.
export SDL_VIDEODRIVER=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "tests done after ${SECONDS}s"
TOVARIN_FUZZ_BUILD="$build" ./scripts/fuzz.sh
echo "all done after ${SECONDS}s"
