#!/usr/bin/env bash
# Builds every fuzz target (fuzz/fuzz_*.cpp) with clang and libFuzzer in its own build folder and
# runs each for the given number of seconds (default 60): a smoke run, or a long one. FUZZ_BUILD_DIR
# picks the folder (build-fuzz). Any crash, leak, undefined behaviour or hang fails the run; its
# input is kept in build-fuzz/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-sanitizer-deps.sh
run_seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

# Every library the target links is instrumented too, so that the fuzzer sees coverage and the
# sanitizers see faults in our code, not only in the small driver. (clang 14 cannot emit the
# "function" check for inline functions in their own sections, so that one check is left out.)
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBROOKQVALE_FUZZ=ON -DBROOKQVALE_TESTS=OFF -DBROOKQVALE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
fi
targets=()
for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build_dir" -j"$(nproc)" $(printf -- '--target %s ' "${targets[@]}")
mkdir -p "$build_dir/fuzz-artifacts"

# The record keys the readers look for make the fuzzer reach past the first field.
dict="$build_dir/fuzz-keys.dict"
{
  cat fuzz/*.dict
  grep -ohE 'in\.[A-Za-z]+(<[A-Za-z]+>)?\("[^"]+"' src/core/models/*.cpp | sed -E 's/.*\("([^"]+)"/"\\"\1\\""/' | sort -u
} > "$dict"

status=0
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus="$build_dir/fuzz-corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$name" ] && cp -n "fuzz/seeds/$name"/* "$corpus"/
  log="$build_dir/$target.log"
  # Inputs up to 64 KiB: room for replies nested far past the parser's depth limit (see the deep seed).
  result=0
  "$build_dir/fuzz/$target" -max_total_time="$run_seconds" -timeout=10 -print_final_stats=1 -max_len=65536 \
    -dict="$dict" -artifact_prefix="$build_dir/fuzz-artifacts/$name-" "$corpus" >"$log" 2>&1 || result=$?
  echo "== $target: exit $result, executions: $(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo unknown)"
  if [ "$result" -ne 0 ]; then tail -n 25 "$log"; status=$result; fi
done
exit $status
