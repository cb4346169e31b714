#!/usr/bin/env bash
# The default figure as sixels in foot under sway (headless, drawn by pixman), run as an
# ordinary user: at the default budget a new picture in most screenshots, in the snapshot's
# colours.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"
source "$(dirname "$0")/moving_figure.sh"
for tool in sway foot grim; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

# sway refuses to run as root: then it, foot and the program run as nobody, in a folder of
# theirs, which nobody must be able to reach.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as_user[@]}" test -x "$binary" || { echo "nobody cannot run $binary"; exit 77; }
    # sway and grim share their pictures through files there; a chroot that binds /dev
    # without its mounts leaves it to root alone.
    "${as_user[@]}" test -w /dev/shm || { echo "nobody cannot write /dev/shm"; exit 77; }
    chmod 755 "$work"
fi
home=$work/home
mkdir -m 700 "$home" "$home/run"
# A small output: foot fills it, and the picture is about the 640 x 480 screen's size.
# Sixels chosen outright: a loaded machine can keep a terminal just started from answering
# within the second the program waits (what is asked is tested in xterm).
cat >"$home/sway.conf" <<CONF
output HEADLESS-1 resolution 720x540
default_border none
exec foot -o pad=0x0 sh -c "echo \\\$\\\$ >'$home/pid'; exec env -u WAYLAND_DISPLAY -u DISPLAY '$binary' --terminal=sixel --seed 3 --snapshot '$home/snapshot.png'"
CONF
[ ${#as_user[@]} = 0 ] || chown -R 65534:65534 "$home"
user() {
    exec "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" PATH=/usr/bin:/bin "$@"
}
# Each exec in turn: the process ended at exit is sway itself, and foot goes with it.
(user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$home/sway.conf" >"$work/sway.log" 2>&1) &
pids+=($!)
timeout 20 sh -c "until [ -s '$home/pid' ]; do sleep 0.05; done" ||
    fail "foot did not start under sway: $(tail -5 "$work/sway.log")"
display=$(cd "$home/run" && ls wayland-* | grep -v lock | head -1)
shoot() {
    (user WAYLAND_DISPLAY="$display" grim -t ppm - >"$1")
}
ln -s "$home/snapshot.png" "$work/snapshot.png"
expect_moving_figure "sixels in foot" "$(cat "$home/pid")" shoot
echo "terminal foot test passed"
