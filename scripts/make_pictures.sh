#!/usr/bin/env bash
# Renders the README's gallery (docs/gallery/pictures.txt: pictures and an animation) with
# the program itself. Run it after a change that alters pictures; tests check the gallery.
# The desktop icons are drawn by scripts/make_icons.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
gallery="$root/docs/gallery"
while read -r name arguments; do
    [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
    output=--snapshot
    [ "${name##*.}" = gif ] && output=--record
    # shellcheck disable=SC2086 # the arguments are words
    "$root/build/quelix" --headless $arguments "$output" "$gallery/$name" </dev/null >/dev/null
    echo "made docs/gallery/$name" >&2
done <"$gallery/pictures.txt"
