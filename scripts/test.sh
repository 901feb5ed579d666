#!/usr/bin/env bash
# Builds Tovarin with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# fuzzes the parsers of outside input briefly. The benchmark programs are built too (so they
# keep compiling) but not run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)
# -O1 with line tables only: the sanitizers still report file and line, and the build takes
# about half the compile time of -O2 -g, which matters on two-core machines.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DTOVARIN_SANITIZE=ON -DTOVARIN_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
echo "sanitizer build done after ${SECONDS}s"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
# Picture tests and screenshots draw offscreen with Mesa's software renderer: no display needed.
export SDL_VIDEODRIVER=offscreen
ctest --test-dir build/asan --output-on-failure -j "$jobs"
echo "tests done after ${SECONDS}s"
./scripts/fuzz.sh
echo "all done after ${SECONDS}s"
