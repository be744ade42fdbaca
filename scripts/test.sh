#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
# An include that climbs the layers, a file not laid out as .clang-format says, or a tracked log,
# machine path, carriage return or trailing blank fails the run before anything is built.
bash scripts/check-layers.sh
bash scripts/check-format.sh
bash scripts/check-files.sh
# A warning fails the build, and Q_ASSERT checks stay in.
BUILD_DIR=${BUILD_DIR:-build} bash scripts/build.sh -DBROOKQVALE_WERROR=ON -DBROOKQVALE_FORCE_ASSERTS=ON
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
status=0
log=$(mktemp)
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -LE keychain 2>&1 | tee "$log" || status=1

# The real keychain test: its own session bus and a fresh, unlocked keyring every time.
if ctest --test-dir "$BUILD_DIR" -N -L keychain | grep -q "Total Tests: [1-9]"; then
  kh=$(mktemp -d)
  mkdir -p "$kh/data" "$kh/runtime" "$kh/config"
  chmod 700 "$kh/runtime"
  HOME="$kh" XDG_DATA_HOME="$kh/data" XDG_RUNTIME_DIR="$kh/runtime" XDG_CONFIG_HOME="$kh/config" \
    dbus-run-session -- bash -c '
      printf "%s" keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      ctest --test-dir "'"$BUILD_DIR"'" --output-on-failure -L keychain' 2>&1 | tee -a "$log" || status=1
  rm -rf "$kh"
fi

# One closing line for both runs.
total=$(grep -oE 'tests failed out of [0-9]+' "$log" | awk '{s+=$5} END {print s+0}')
failed=$(grep -oE '[0-9]+ tests failed out of' "$log" | awk '{s+=$1} END {print s+0}')
rm -f "$log"
echo "tests: $((total - failed)) passed, $failed failed"
exit $status
