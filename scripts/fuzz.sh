#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each one briefly on its seed corpus. TOVARIN_FUZZ_SECONDS sets the time per program;
# by default each gets 20 s, less when the programs together would take more than
# TOVARIN_FUZZ_BUDGET seconds (default 210), so the step stays short however many there are.
# A crash or a failed check ends the script with an error and keeps the input that caused it
# in <build>/artifacts/. Without clang the step is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: skipping the fuzz programs"
  exit 0
fi
jobs=$(nproc)
# TOVARIN_FUZZ_BUILD names a tree configured with TOVARIN_FUZZ and clang (scripts/test.sh passes
# its own); without it the programs get a tree of their own in build/fuzz.
build=${TOVARIN_FUZZ_BUILD:-build/fuzz}
if [[ -z "${TOVARIN_FUZZ_BUILD:-}" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DTOVARIN_FUZZ=ON \
    -DTOVARIN_SANITIZE=ON -DTOVARIN_BENCHMARKS=OFF >/dev/null
fi
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p')
if ((${#targets[@]} == 0)); then
  echo "no fuzz programs found in $build" >&2
  exit 1
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
if [[ -n "${TOVARIN_FUZZ_SECONDS:-}" ]]; then
  seconds=$TOVARIN_FUZZ_SECONDS
else
  budget=${TOVARIN_FUZZ_BUDGET:-210}
  seconds=$((budget / ${#targets[@]}))
  if ((seconds > 20)); then seconds=20; fi
  if ((seconds < 1)); then seconds=1; fi
fi
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  exe=$(find "$build/tests/fuzz" -type f -name "$t" | head -n 1)
  area=$(basename "$(dirname "$exe")")
  seeds=tests/fixtures/$area/fuzz
  dict=$(find tests/fuzz/"$area" -name '*.dict' | head -n 1)
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  echo "fuzzing $t for ${seconds}s"
  "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
    ${dict:+-dict="$dict"} "$corpus" "$seeds" 2>&1 | tail -n 12
done
