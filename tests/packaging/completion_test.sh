#!/usr/bin/env bash
# The bash completion as bash runs it: sourced after bash-completion, its function (the one
# `complete -F` names) called with the words of a line typed so far. An option's start
# completes to the options the manual lists and nothing else, with no stray words; an option
# with few values offers exactly those, each of which the program takes; an option with a
# value of any other kind offers no option in its place. Skipped (77) without bash-completion.
# Usage: completion_test.sh QUELIX COMPLETION MANUAL
set -uo pipefail
quelix=$1
manual=$3
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || {
    echo "bash-completion is not installed"
    exit 77
}
source "$bash_completion"
source "$2"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

spec=$(complete -p quelix 2>/dev/null)
[[ $spec =~ -F\ ([^ ]+) ]] || {
    echo "FAIL: the completion registers no function for quelix (complete -p: $spec)" >&2
    exit 1
}
function=${BASH_REMATCH[1]}

# Prints what completing the last of the given words offers, sorted, one a line. As bash
# does, a word is broken at each '=', which becomes a word of its own.
offers() {
    local word
    COMP_WORDS=("$quelix")
    for word in "$@"; do
        while [[ $word == *=* ]]; do
            COMP_WORDS+=("${word%%=*}" "=")
            word=${word#*=}
        done
        COMP_WORDS+=("$word")
    done
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$quelix $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$quelix" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
    local words=$1 expected=$2 got
    read -ra typed <<<"$words"
    [[ $words == *' ' ]] && typed+=("")
    got=$(offers "${typed[@]}")
    [ "$got" = "$expected" ] || fail "'quelix $words' offers [${got//$'\n'/ }], not [${expected//$'\n'/ }]"
}

# The options as the manual lists them; one whose value may be left out also with '='.
options=$(sed -n 's/^\*\(--[a-z-]*\)\*\(\[=\)\{0,1\}.*/\1 \2/p' "$manual" |
    while read -r name optional; do
        echo "$name"
        [ -z "$optional" ] || echo "$name="
    done | sort -u)
[ "$(wc -l <<<"$options")" -gt 20 ] || fail "the manual's options were not found: $options"
expect "--" "$options"
got=$(offers --)
stray=$(grep -v '^--[a-z][-a-z]*=\{0,1\}$' <<<"$got")
[ -z "$stray" ] || fail "stray words among the options: ${stray//$'\n'/ }"

# The start of a word, and the values after an option.
while IFS='|' read -r words expected; do
    expect "$words" "$(tr ' ' '\n' <<<"$expected" | sed '/^$/d' | sort)"
done <<'CASES'
--ro|--root
--re|--record --record-fps
--ter|--terminal --terminal= --terminal-rate
--terminal=|symbols sixel kitty iterm
--terminal=si|sixel
--noise=|
--speed |max 0.5 1 2 10
--scale 1|1 10 11 12 13 14 15 16
--scale=1|1 10 11 12 13 14 15 16
--lines 3|3 30 31 32
--colour 1|1 10 11 12 13 14 15
--record-fps 5|5 50
/L6 --mut|--mute
CASES

# Every value offered is one the program takes.
for option in --terminal= --speed --terminal-rate --scale --lines --colour --record-fps; do
    values=$(if [[ $option == *= ]]; then offers "$option"; else offers "$option" ""; fi)
    [ -n "$values" ] || fail "$option offers no values"
    for value in $values; do
        if [[ $option == *= ]]; then words=("$option$value"); else words=("$option" "$value"); fi
        "$quelix" "${words[@]}" --version >/dev/null 2>&1 || fail "quelix refuses $option $value, which is offered"
    done
done

# An option waiting for its value offers no option in its place.
for option in $(sed -n 's/^\*\(--[a-z-]*\)\* _.*/\1/p' "$manual"); do
    got=$(offers "$option" -)
    ! grep -q -- '^--' <<<"$got" || fail "'quelix $option -' offers options: ${got//$'\n'/ }"
done

((failures == 0)) || exit 1
echo "completion test passed"
