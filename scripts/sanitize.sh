#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $BUILD_DIR) and runs the whole suite there; any report, a leak included, fails its test.
# Not part of the default run: it takes several times as long as scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-sanitizer-deps.sh
export BUILD_DIR=${BUILD_DIR:-build-asan}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} bash scripts/build.sh -DBROOKQVALE_SANITIZE=ON -DBROOKQVALE_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -LE keychain
