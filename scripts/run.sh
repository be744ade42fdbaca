#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo server and then the client.
#
# DEMO_PORT=8081 scripts/run.sh runs the demo server on another port and builds the client with that
# address as its default server. Every run passes the address of the server it starts, so a plain
# run after one on another port builds the client for 8080 again (CMake caches the last value).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
PORT=${DEMO_PORT:-8080}
config=(-DBROOKQVALE_DEFAULT_SERVER="http://127.0.0.1:$PORT")
# Only what runs here: the client and the demo server (the tests and benchmarks are test.sh's).
BUILD_DIR=$BUILD_DIR BUILD_TARGETS="brookqvale brookqvale_demo_server" bash scripts/build.sh "${config[@]}"

log=$(mktemp)
"$BUILD_DIR/tools/demo_server/brookqvale_demo_server" --port "$PORT" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT

# The server prints its address once it listens, and exits at once when it cannot take the port.
ready=""
for _ in $(seq 300); do
  if grep -q "demo server on" "$log"; then
    ready=yes
    break
  fi
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  cat "$log" >&2
  if ! kill -0 "$server" 2>/dev/null; then
    echo >&2
    echo "The demo server could not listen on 127.0.0.1:$PORT: another program holds that port." >&2
    if command -v ss >/dev/null 2>&1; then
      holder=$(ss -ltnpH "sport = :$PORT" 2>/dev/null | grep -o 'users:(.*)' | head -n 1 || true)
      [ -n "$holder" ] && echo "It is held by: $holder" >&2
    fi
    echo "Stop that program, or run the demo on another port, for example:" >&2
    echo "  DEMO_PORT=8081 scripts/run.sh" >&2
  else
    echo "The demo server did not answer within 30 seconds." >&2
  fi
  exit 1
fi

echo "Demo server ready at http://127.0.0.1:$PORT"
echo "Sign in with e-mail demo@brookqvale.example and password demo1234."
if [ "$PORT" != 8080 ]; then
  echo "(A client that signed in to another address before keeps that address until you sign in again.)"
fi
"$BUILD_DIR/src/brookqvale"
