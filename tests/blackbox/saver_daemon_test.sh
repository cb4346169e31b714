#!/usr/bin/env bash
# The installed hack run by the real screen saver daemon under Xvfb, as a desktop runs it:
# activating the saver starts it (found on PATH in the saver's folder, `programs: quelix
# -root`), and it draws the figure into the saver's window at factor 1, centred on black;
# deactivating ends it, with nothing said and status 0. Skipped (77) without the daemon.
set -euo pipefail
cmake=$1
build=$2
command -v xscreensaver >/dev/null || {
    echo "xscreensaver is not installed"
    exit 77
}
source "$(dirname "$0")/support.sh"
chmod 755 "$work"  # the daemon runs as another user when this runs as root
fail() {
    echo "FAIL: $*" >&2
    echo "--- the saver's log:" >&2
    cat "$work/saver.log" >&2 || true
    exit 1
}

DESTDIR="$work/installed" "$cmake" --install "$build" --prefix /usr >/dev/null
hacks=$work/installed/usr/libexec/xscreensaver
binary=$work/installed/usr/bin/quelix

startXvfb 1024x768x24

mkdir "$work/home"
printf '%s\n' "mode: one" "selected: 0" "lock: False" "splash: False" "fade: False" \
    "unfade: False" "programs: quelix -root" >"$work/home/.xscreensaver"
# The daemon refuses to run as root. Nobody may search folders it could not enter, so that
# a private TMPDIR above the test's folder does not hide the hack from it.
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$work/home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=+dac_read_search
             --ambient-caps=+dac_read_search)
fi
saver() {
    "${as_user[@]}" env -i HOME="$work/home" DISPLAY="$DISPLAY" PATH="$hacks:/usr/bin:/bin" \
        QUELIX_AUDIOFILE=/dev/null "$@"
}
saver xscreensaver -verbose -no-splash >"$work/saver.log" 2>&1 &
pids+=($!)
for _ in $(seq 400); do
    saver xscreensaver-command -time >/dev/null 2>&1 && break
    sleep 0.05
done
saver xscreensaver-command -time >/dev/null 2>&1 || fail "the daemon did not start"

shot() {
    import -window root PNG24:"$work/$1.png"
}
lit_pixels() {
    convert "$work/$1.png" -fill white +opaque black -format '%[fx:int(mean*w*h)]' info:
}

saver xscreensaver-command -activate >/dev/null
hack=
for _ in $(seq 400); do
    hack=$(sed -n 's/.*forked "quelix -*root" in pid \([0-9]*\).*/\1/p' "$work/saver.log")
    [ -n "$hack" ] && break
    sleep 0.05
done
[ -n "$hack" ] || fail "activating the saver did not start the hack"
pids+=("$hack")
[ "$(readlink "/proc/$hack/exe")" = "$binary" ] || fail "the hack started is not the installed one"
for _ in $(seq 200); do
    shot first
    [ "$(lit_pixels first)" -gt 100 ] && break
    sleep 0.1
done
# The picture changes over time: a loaded machine may keep the hack from drawing for a while.
for _ in $(seq 100); do
    sleep 0.2
    shot later
    [ "$(compare -metric AE "$work/first.png" "$work/later.png" null: 2>&1 || true)" != 0 ] && break
done
# The default figure in light grey on black, in the 640 x 480 area in the middle.
colours=$(convert "$work/later.png" -unique-colors -depth 8 txt:- | awk 'NR > 1 { printf "%s ", $3 }')
[ "$colours" = "#000000 #AAAAAA " ] || fail "the saver's screen shows $colours"
outside=$(convert "$work/later.png" -fill black -draw "rectangle 192,144 831,623" \
    -format '%[max]' info:)
[ "$outside" = 0 ] || fail "not black around the picture"
[ "$(compare -metric AE "$work/first.png" "$work/later.png" null: 2>&1 || true)" != 0 ] ||
    fail "the picture did not change over time"

saver xscreensaver-command -deactivate >/dev/null
for _ in $(seq 400); do
    [ -e "/proc/$hack" ] || break
    sleep 0.05
done
[ ! -e "/proc/$hack" ] || fail "deactivating the saver did not end the hack"
# The hack's stderr goes into the log; its status shows there when the saver waits for it.
! grep -q '^quelix' "$work/saver.log" || fail "the hack said something as it ended"
status=$(sed -n "s/.*pid $hack: quelix.* exited with status \([0-9]*\).*/\1/p" "$work/saver.log")
[ -z "$status" ] || [ "$status" = 0 ] || fail "the hack ended with status $status"
echo "saver daemon test passed"
