#!/usr/bin/env bash
# The sanitizer and libFuzzer runtimes of clang, for scripts/sanitize.sh and fuzz/run.sh.
set -euo pipefail
bash "$(dirname "$0")/setup-deps.sh"
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed" && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends libclang-rt-14-dev >/dev/null
