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

# The states library (src/CMakeLists.txt: the states, exports and column sets found by name, and
# the helpers it names) builds without widgets: its files include no Qt Widgets header and nothing
# of shared or nav, the layers that hold the widgets.
widget_headers=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)/QtWidgets
is_widget_header() {
    local name=$1
    [[ $name == QtWidgets/* ]] && return 0
    if [ -d "$widget_headers" ]; then
        [[ $name == Q* && -f $widget_headers/$name ]]
    else
        [[ $name =~ ^Q(Widget|Label|.*Button|LineEdit|.*Layout|Application|Dialog|Frame|ScrollArea|.*View|Menu|ComboBox|Style)$ ]]
    fi
}
state_helpers=$(sed -n '/^set(STATE_HELPERS/,/)/p' CMakeLists.txt | grep -oE '[a-z_]+/[a-z_/]+')
state_files=$( (
    find features -regextype posix-extended -regex '.*_(state|states|export|columns)\.(h|cpp)'
    for helper in $state_helpers; do ls "$helper".h "$helper".cpp 2>/dev/null || true; done
) | sort -u)
for file in $state_files; do
    while IFS= read -r hit; do
        line=${hit%%:*}
        text=${hit#*:}
        if [[ $text =~ \#[[:space:]]*include[[:space:]]+\"((shared|nav)/[^\"]+)\" ]]; then
            echo "src/$file:$line: includes ${BASH_REMATCH[1]}, a layer of widgets; the states library builds without them" >&2
            bad=1
        elif [[ $text =~ \#[[:space:]]*include[[:space:]]+\<([^\>]+)\> ]] && is_widget_header "${BASH_REMATCH[1]}"; then
            echo "src/$file:$line: includes <${BASH_REMATCH[1]}>, a widget header; the states library builds without widgets" >&2
            bad=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file")
done

if [ $bad -ne 0 ]; then
    echo "Layer check failed: see the layers in CODING.md." >&2
    exit 1
fi
echo "Layer check: no include climbs the layers."
