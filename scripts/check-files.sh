#!/usr/bin/env bash
# Fails when a tracked file is a log or a run's output, names a build machine's folder, has a
# carriage return, or ends a line in blank space. Prints every offending file or line. Binary files
# and the fuzzer's seed inputs (which are raw bytes on purpose) are left out of the text checks.
set -euo pipefail
cd "$(dirname "$0")/.."

bad=0
report() {
    echo "$1" >&2
    bad=1
}

# Logs and outputs of a run belong in the build folder, never in the repository.
while IFS= read -r f; do
    report "tracked log or output: $f"
done < <(git ls-files | grep -E '\.(log|out|orig|rej|o|a|so|core)$|(^|/)core$' || true)

mapfile -t texts < <(git ls-files -z | xargs -0 grep -Il . -- | grep -v '^fuzz/seeds/' || true)
[ ${#texts[@]} -gt 0 ] || exit $bad

# A folder of one machine: an absolute home, work or build path. Include lines such as
# "features/home/..." are relative and do not match.
while IFS= read -r hit; do
    report "machine path: $hit"
done < <(grep -nE '(^|[[:space:]"'"'"'=(])/(home|root|work|Users|builds?|mnt)/[A-Za-z0-9_.-]+' -- "${texts[@]}" || true)
while IFS= read -r hit; do
    report "machine path: $hit"
done < <(grep -nE '[A-Za-z]:\\\\(Users|home)\\\\' -- "${texts[@]}" || true)

while IFS= read -r f; do
    report "carriage return (use LF line ends): $f"
done < <(grep -lI $'\r' -- "${texts[@]}" || true)

while IFS= read -r hit; do
    report "trailing blank space: $hit"
done < <(grep -nE '[[:blank:]]+$' -- "${texts[@]}" || true)

exit $bad
