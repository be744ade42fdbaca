#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo server and then the client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
# Only what runs here: the client and the demo server (the tests and benchmarks are test.sh's).
BUILD_DIR=${BUILD_DIR:-build} BUILD_TARGETS="brookqvale brookqvale_demo_server" bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
"$BUILD_DIR/tools/demo_server/brookqvale_demo_server" --port 8080 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 0.5
"$BUILD_DIR/src/brookqvale"
