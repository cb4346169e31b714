#!/usr/bin/env bash
# Renders the README's gallery (docs/gallery/pictures.txt: pictures and an animation) and the desktop icons with the
# program itself. Run it after a change that alters pictures; tests check the gallery.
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

# The icon: the middle of a picture, square, at each size of the hicolor theme.
command -v convert >/dev/null || { echo "the icons need ImageMagick (apt install imagemagick)" >&2; exit 1; }
for size in 48 128 256; do
    mkdir -p "$root/data/icons/$size"
    convert "$gallery/shifting.png" -gravity center -crop 360x360+0+0 +repage \
        -filter box -resize "${size}x$size" -strip -define png:exclude-chunks=date,time \
        PNG24:"$root/data/icons/$size/quelix.png"
done
echo "made data/icons" >&2
# The page's icons for a phone's home screen, from the same middle of the picture.
for size in 192 512; do
    convert "$gallery/shifting.png" -gravity center -crop 360x360+0+0 +repage \
        -filter box -resize "${size}x$size" -strip -define png:exclude-chunks=date,time \
        PNG24:"$root/web/icon-$size.png"
done
echo "made web/icon-192.png and web/icon-512.png" >&2
