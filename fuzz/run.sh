#!/usr/bin/env bash
# Builds the reply-decoder fuzz target with clang and libFuzzer in its own build folder and runs it
# for the given number of seconds (default 60). FUZZ_BUILD_DIR picks the folder (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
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
cmake --build "$build_dir" --target fuzz_decode -j"$(nproc)"

corpus="$build_dir/fuzz-corpus/decode"
mkdir -p "$corpus" "$build_dir/fuzz-artifacts"
cp -n fuzz/seeds/decode/* "$corpus"/
# The record keys the readers look for make the fuzzer reach past the first field.
dict="$build_dir/fuzz-decode.dict"
{
  cat fuzz/decode.dict
  grep -ohE 'in\.[A-Za-z]+(<[A-Za-z]+>)?\("[^"]+"' src/core/models/*.cpp | sed -E 's/.*\("([^"]+)"/"\\"\1\\""/' | sort -u
} > "$dict"

log="$build_dir/fuzz-decode.log"
status=0
# Inputs up to 64 KiB: room for replies nested far past the parser's depth limit (see the deep seed).
"$build_dir/fuzz/fuzz_decode" -max_total_time="$run_seconds" -timeout=10 -print_final_stats=1 -max_len=65536 \
  -dict="$dict" -artifact_prefix="$build_dir/fuzz-artifacts/" "$corpus" >"$log" 2>&1 || status=$?
tail -n 25 "$log"
echo "executions: $(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo unknown)"
exit $status
