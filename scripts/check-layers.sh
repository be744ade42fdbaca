#!/usr/bin/env bash
# Fails when an include climbs the layers of src/ (CODING.md): core/base includes only itself;
# the rest of core only core; shared only core and shared; nav only core, shared and nav; a feature
# only those and its own folder; app anything. Prints every offending line.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed() {
    local from=$1 to=$2
    case "$from" in
    core/base/*) [[ $to == core/base/* ]] ;;
    core/*) [[ $to == core/* ]] ;;
    shared/*) [[ $to == core/* || $to == shared/* ]] ;;
    nav/*) [[ $to == core/* || $to == shared/* || $to == nav/* ]] ;;
    features/*)
        local area=${from#features/}
        area=${area%%/*}
        [[ $to == core/* || $to == shared/* || $to == nav/* || $to == features/$area/* ]]
        ;;
    *) return 0 ;;
    esac
}

bad=0
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${rest#*:}")
    # Includes are written from src/; a bare name is a file beside the includer.
    [[ $target == */* ]] || continue
    if ! allowed "$file" "$target"; then
        echo "src/$file:$line: includes $target, which is above or beside its layer" >&2
        bad=1
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' . | sed 's|^\./||')

if [ $bad -ne 0 ]; then
    echo "Layer check failed: see the layers in CODING.md." >&2
    exit 1
fi
echo "Layer check: no include climbs the layers."
