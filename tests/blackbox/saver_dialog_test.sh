#!/usr/bin/env bash
# The installed hack in the real settings dialog of the screen saver under Xvfb: for each
# set of settings (the defaults, every setting changed), the dialog reads the saver's
# settings file and the programs line of ~/.xscreensaver without a word in its log, starts
# the hack in its preview pane with exactly the settings' options, and the pane shows the
# moving figure in its colours. Skipped (77) without the dialog, or when this does not run
# as root: the dialog reads settings files only from its system folder, which a private
# mount shows with the installed one in it.
set -euo pipefail
cmake=$1
build=$2
command -v xscreensaver-settings >/dev/null || {
    echo "xscreensaver-settings is not installed"
    exit 77
}
[ "$(id -u)" = 0 ] || {
    echo "the dialog's settings folder can only be shown with the hack's in it as root"
    exit 77
}
# A private mount needs / to be a mount point, which in a chroot it need not be.
unshare -m true 2>/dev/null || {
    echo "no private mount namespace here (unshare -m: $(unshare -m true 2>&1))"
    exit 77
}
source "$(dirname "$0")/support.sh"
chmod 755 "$work"
fail() {
    echo "FAIL: $*" >&2
    echo "--- the dialog's log:" >&2
    cat "$work/dialog.log" >&2 || true
    exit 1
}

DESTDIR="$work/installed" "$cmake" --install "$build" --prefix /usr >/dev/null
hacks=$work/installed/usr/libexec/xscreensaver
system=/usr/share/xscreensaver/config
mkdir "$work/config" "$work/home"
cp "$system"/*.xml "$work/config/" 2>/dev/null || true
cp "$work/installed$system/quelix.xml" "$work/config/"
chown 65534:65534 "$work/home"
startXvfb 1024x768x24

shot() {
    import -window "$1" PNG24:"$work/$2.png"
}
lit_pixels() {
    convert "$work/$1.png" -fill white +opaque black -format '%[fx:int(mean*w*h)]' info:
}

# SETTINGS...: the dialog with the hack set to these options; checks the preview, then
# ends the hack and the dialog.
preview() {
    local settings="$*" hack="" window
    printf '%s\n' "mode: one" "selected: 0" "lock: False" "splash: False" "fade: False" \
        "programs: quelix --root${settings:+ $settings}" >"$work/home/.xscreensaver"
    chown 65534:65534 "$work/home/.xscreensaver"
    # The dialog refuses to run as root; nobody may search the private folders above. It
    # becomes the process started here, the hack's parent.
    unshare -m sh -c "mount --bind '$work/config' $system && exec setpriv --reuid=65534 \
        --regid=65534 --clear-groups --inh-caps=+dac_read_search \
        --ambient-caps=+dac_read_search env -i HOME='$work/home' DISPLAY='$DISPLAY' \
        PATH='$hacks:/usr/bin:/bin' QUELIX_AUDIOFILE=/dev/null xscreensaver-settings" \
        >"$work/dialog.log" 2>&1 &
    local dialog=$!
    pids+=("$dialog")
    for _ in $(seq 200); do
        hack=$(pgrep -P "$dialog" -f "^quelix --root.*--window-id" | head -1) && break
        sleep 0.05
    done
    [ -n "$hack" ] || fail "$settings: the dialog started no preview"
    pids+=("$hack")
    local expected="quelix --root${settings:+ $settings} --window-id"
    local started
    started=$(tr '\0' ' ' <"/proc/$hack/cmdline")
    [ "${started% 0x* }" = "$expected" ] || fail "$settings: the preview was started as $started"
    [ "$(readlink "/proc/$hack/exe")" = "$work/installed/usr/bin/quelix" ] ||
        fail "$settings: the hack started is not the installed one"
    window=${started##*--window-id }
    sleep 1.5
    shot "$window" first
    sleep 0.5
    shot "$window" later
    [ "$(lit_pixels later)" -gt 500 ] || fail "$settings: the preview shows no figure"
    [ "$(compare -metric AE "$work/first.png" "$work/later.png" null: 2>&1 || true)" != 0 ] ||
        fail "$settings: the preview does not move"
    [ ! -s "$work/dialog.log" ] || fail "$settings: the dialog's log is not empty"
    kill "$hack"
    for _ in $(seq 100); do
        [ -e "/proc/$hack" ] || break
        sleep 0.05
    done
    kill "$dialog"
    wait "$dialog" 2>/dev/null || true
}

preview
cp "$work/later.png" "$work/defaults.png"
preview --lines 8 --multicolour --vary --delay 100 --cycle 30 --noise --fps
preview --lines 32 --colour 12
# Light red lines: the preview is red where it is lit, not the default grey.
convert "$work/later.png" -format '%[fx:maxima.r > 0.9 && maxima.g < 0.6]' info: | grep -qx 1 ||
    fail "--colour 12 does not show light red lines"
echo "saver dialog test passed"
