#!/usr/bin/env bash
# The Debian package as a user makes it: a fresh copy of the source, `./run.sh` (which
# builds the program alone, saying so in one line), then `./run.sh --package`. The package
# holds the program, the manual, the desktop entry, the icons, the completion and the
# licences; lintian finds nothing to warn about and no hardening missing; the manual renders
# cleanly, dated as the last commit, and its SEE ALSO names manuals that exist; a second
# copy in another folder made later makes the same bytes. Then, as root, apt installs it,
# `man quelix` shows the manual, the installed program runs, and a purge removes it again.
# Without root that last part is skipped (77). With --plain, all this from a plain copy of
# the source's files: no history, every file dated now.
# Usage: package_test.sh [--plain] SOURCE_FOLDER
set -euo pipefail
plain=false
[ "$1" = --plain ] && plain=true && shift
source=$1
work=$(mktemp -d)
export TMPDIR=$work  # the tools' own temporary files go with it
installed=false
cleanup() {
    if $installed; then
        apt-get purge -y -qq -o DPkg::Lock::Timeout=600 quelix >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The copy builds as a user's would, whatever suite runs this.
unset QUELIX_BUILD QUELIX_CMAKE_ARGS QUELIX_TESTS QUELIX_PACKAGE

isGit() {
    [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" = "$1" ]
}
# Copies folder $1 into $2: the files git holds or would hold (tracked, or new and not
# ignored), as they are now and dated now, as a checkout is; where there is no git (a copy
# made by `git archive`, or a plain copy), the tree without its builds, as it is.
copyFiles() {
    mkdir -p "$2"
    if isGit "$1"; then
        git -C "$1" ls-files -z --cached --others --exclude-standard |
            tar -C "$1" --null -T - --ignore-failed-read -cf - 2>/dev/null |
            tar -C "$2" --touch -xf -
    else
        tar -C "$1" --exclude=./build --exclude='./build-*' --exclude=node_modules \
            -cf - . | tar -C "$2" -xf -
    fi
}
# A copy of the source without history, as `git archive` makes one: where there is git,
# the last commit's time is only in the file that `git archive` fills in.
freshCopy() {
    copyFiles "$source" "$1"
    if isGit "$source"; then
        git -C "$source" archive HEAD scripts/commit_time | tar -C "$1" -xf -
    fi
}
if $plain; then
    copyFiles "$source" "$work/plain/quelix"
    find "$work/plain/quelix" -exec touch {} +
    source=$work/plain/quelix
fi
# A fresh copy built as the README says; prints the package's path.
package() {
    freshCopy "$1"
    (cd "$1" && ./run.sh --version >"$work/run.log" 2>"$work/run.err") ||
        { cat "$work/run.log" "$work/run.err" >&2; fail "./run.sh in $1"; }
    # Its first build says so in one line, its output kept in a log, whatever standard error is.
    [ "$(cat "$work/run.err")" = "Building Quelix in build/ ..." ] ||
        fail "the first ./run.sh said on standard error: $(cat "$work/run.err")"
    (cd "$1" && ./run.sh --package >"$work/package.log" 2>&1) ||
        { cat "$work/package.log" >&2; fail "./run.sh --package in $1"; }
    grep -q "^Built build/quelix_.*\.deb; install it with: sudo apt install ./build/quelix_" \
        "$work/package.log" || fail "./run.sh --package said: $(cat "$work/package.log")"
    ls "$1"/build/quelix_*.deb
}

deb=$(package "$work/first/quelix")
other=$(package "$work/somewhere/else/quelix")
if ! cmp -s "$deb" "$other"; then
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$other") >&2 || true
    diff <(dpkg-deb -I "$deb" md5sums) <(dpkg-deb -I "$other" md5sums) >&2 || true
    fail "two builds of the same source in two folders made different packages"
fi

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
icons=./usr/share/icons/hicolor
for file in ./usr/bin/quelix ./usr/share/man/man6/quelix.6.gz \
    ./usr/share/applications/quelix.desktop ./usr/share/bash-completion/completions/quelix \
    $icons/16x16/apps/quelix.png $icons/24x24/apps/quelix.png $icons/32x32/apps/quelix.png \
    $icons/48x48/apps/quelix.png $icons/128x128/apps/quelix.png $icons/256x256/apps/quelix.png \
    $icons/scalable/apps/quelix.svg ./usr/share/doc/quelix/copyright \
    ./usr/share/doc/quelix/changelog.gz ./usr/share/doc/quelix/OFL.txt \
    ./usr/libexec/xscreensaver/quelix ./usr/libexec/quelix/libquelix_sdl.so \
    ./usr/libexec/quelix/libquelix_audio.so \
    ./usr/libexec/quelix/libquelix_x11.so \
    ./usr/share/xscreensaver/config/quelix.xml ./usr/share/applications/screensavers/quelix.desktop; do
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
dpkg-deb -f "$deb" Depends | grep libsdl2 | grep -q libpulse0 ||
    fail "the runtime libraries are not declared"

lintian --fail-on error,warning --display-info --suppress-tags binary-has-unneeded-section \
    "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian"; }
! grep -q "hardening-" "$work/lintian" || { cat "$work/lintian"; fail "lintian: hardening missing"; }

dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/quelix" --headless --seed 7 --frames 3000 --snapshot "$work/x.png" /L6 /M \
    </dev/null >/dev/null || fail "the packaged program did not run"
[ -s "$work/x.png" ] || fail "the packaged program wrote no picture"
# A window run loads the window's parts from the package's own folder.
env SDL_VIDEODRIVER=dummy "$work/root/usr/bin/quelix" --frames 5 </dev/null >/dev/null ||
    fail "the packaged program could not open its window"

manual=$work/root/usr/share/man/man6/quelix.6.gz
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
MANWIDTH=80 man -l "$manual" 2>/dev/null >"$work/manual.txt"
! grep -nE '_[[:alnum:]]+_' "$work/manual.txt" >&2 || fail "the manual shows markup as text"
date=$(date -u -d "@$("$source/scripts/source_date.sh")" +%Y-%m-%d)
tail -n 1 "$work/manual.txt" | grep -q "$date" || fail "the manual is not dated $date, the last commit's"
# Each manual named in SEE ALSO is there to read.
refs=$(sed -n '/^SEE ALSO/,/^[^ ]/s/^       \([^ ]\)/\1/p' "$work/manual.txt" |
    grep -oE '[[:alnum:]-]+\([0-9]\)' || true)
[ -n "$refs" ] || fail "the manual's SEE ALSO names no manual"
for ref in $refs; do
    name=${ref%(*}
    section=${ref#*(}
    man -w "${section%)}" "$name" >/dev/null 2>&1 || fail "SEE ALSO names $ref, which is not installed"
done

# Installed on this machine and purged again: only as root, and never over an installed
# copy. One suite at a time: two at once would remove each other's.
if [ "$(id -u)" != 0 ]; then
    echo "not root: everything but installing the package was checked"
    exit 77
fi
mkdir -p /run/lock
exec 9>/run/lock/quelix-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' quelix 2>/dev/null | grep -q 'install ok installed'; then
    echo "quelix is installed on this machine: everything but installing the package was checked"
    exit 77
fi
installed=true
apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt install"; }
[ "$(man -w quelix)" = /usr/share/man/man6/quelix.6.gz ] || fail "man finds no installed manual"
MANWIDTH=80 man -P cat quelix 2>/dev/null | grep -q "^       quelix - " || fail "man quelix shows no manual"
quelix --headless --seed 7 --frames 100 --snapshot "$work/installed.png" </dev/null >/dev/null ||
    fail "the installed program did not run"
/usr/libexec/xscreensaver/quelix --version | grep -q "^quelix " || fail "the installed hack did not run"
apt-get purge -y -qq -o DPkg::Lock::Timeout=600 quelix >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt purge"; }
installed=false
! dpkg-query -W -f='${Status}' quelix 2>/dev/null | grep -q 'installed' || fail "still installed after the purge"
for file in /usr/bin/quelix /usr/share/man/man6/quelix.6.gz /usr/libexec/quelix; do
    [ ! -e "$file" ] || fail "$file is left after the purge"
done
echo "package test passed"
