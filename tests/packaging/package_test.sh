#!/usr/bin/env bash
# The Debian package: it holds the program, the manual, the desktop entry, the icons, the
# completion and the licences; lintian finds nothing to warn about; and the program works
# from the package's files alone.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work  # the tools' own temporary files go with it
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/quelix_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/quelix ./usr/share/man/man6/quelix.6.gz \
    ./usr/share/applications/quelix.desktop ./usr/share/bash-completion/completions/quelix \
    ./usr/share/icons/hicolor/48x48/apps/quelix.png ./usr/share/icons/hicolor/128x128/apps/quelix.png \
    ./usr/share/icons/hicolor/256x256/apps/quelix.png ./usr/share/doc/quelix/copyright \
    ./usr/share/doc/quelix/OFL.txt ./usr/libexec/xscreensaver/quelix ./usr/libexec/quelix/libquelix_sdl.so \
    ./usr/share/xscreensaver/config/quelix.xml ./usr/share/applications/screensavers/quelix.desktop; do
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the runtime libraries are not declared"

lintian --fail-on error,warning --suppress-tags binary-has-unneeded-section "$deb" \
    >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian"; }

dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/quelix" --headless --seed 7 --frames 3000 --snapshot "$work/x.png" /L6 /M \
    </dev/null >/dev/null || fail "the packaged program did not run"
[ -s "$work/x.png" ] || fail "the packaged program wrote no picture"
# A window run loads the window's parts from the package's own folder.
env SDL_VIDEODRIVER=dummy "$work/root/usr/bin/quelix" --frames 5 </dev/null >/dev/null ||
    fail "the packaged program could not open its window"
warnings=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man6/quelix.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
echo "package test passed"
