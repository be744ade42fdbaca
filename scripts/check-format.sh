#!/usr/bin/env bash
# Fails when a C++ file does not follow .clang-format; prints the files and how to fix them.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r -d '' f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  printf 'Not formatted as .clang-format says:\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  printf 'Run: clang-format -i <file> (or git clang-format for a change).\n' >&2
  exit 1
fi
