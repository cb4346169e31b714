#!/usr/bin/env bash
# The terminal as the keyboard of a headless run, and every way out leaving it as found:
# keys that freeze and end the animation, signals at every moment of a run,
# Ctrl+Z and fg, a run in the background, a paste, and output that goes elsewhere than the
# terminal.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"
fail() {
    echo "FAIL: $*" >&2; for p in $(pgrep -f "^$binary"); do grep -E "Sig|State" /proc/$p/status; done >&2
    term capture-pane -p -t t >&2 || true
    exit 1
}

# Runs a command in a fresh terminal; it notes the settings before and after, and its status.
start() {
    rm -f "$work/before" "$work/after" "$work/status"
    startTerminal "stty -g >'$work/before'; $1; echo \$? >'$work/status'; stty -g >'$work/after'; sleep 30"
}
waitFor() {  # a file, or a text on the screen
    for _ in $(seq 300); do
        if [ "${2:-}" = screen ]; then
            term capture-pane -p -t t | grep -q "$1" && return 0
        else
            [ -s "$1" ] && return 0
        fi
        sleep 0.05
    done
    fail "waited in vain for $1"
}
cursorShown() {  # waits for the cursor to be shown (1) or hidden (0)
    for _ in $(seq 100); do
        [ "$(term display -p -t t '#{cursor_flag}')" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
pid() { pgrep -n -f "^$binary" || fail "the program is not running"; }
expectEnd() {  # the status, and the terminal as found
    waitFor "$work/after"
    [ "$(cat "$work/status")" = "$1" ] || fail "status $(cat "$work/status"), not $1 ($2)"
    cmp -s "$work/before" "$work/after" || fail "the terminal settings changed ($2)"
    cursorShown 1 || fail "the cursor is hidden ($2)"
}
keys() { term send-keys -t t "$@"; }

# Space freezes, a key resumes, a key ends the animation, a key ends the information screen.
start "'$binary' --headless --snapshot '$work/keys.png' /L7 /M"
sleep 0.5
keys Space; sleep 0.3; keys x; sleep 0.3
[ ! -e "$work/keys.png" ] || fail "the key that ends the freeze ended the animation"
keys q
waitFor SPACEBAR screen
[ -s "$work/keys.png" ] || fail "the picture was not written when the animation ended"
keys x
expectEnd 0 "keys"

# Arrow keys are keys too: one ends the animation.
start "'$binary' --headless /L5"
sleep 0.3
keys Up
waitFor SPACEBAR screen
keys Enter
expectEnd 0 "an arrow key"

# SIGINT, SIGTERM and SIGHUP at start-up, during the animation, while frozen and during
# the information screen's wait: 128 + the signal, the terminal as found, and the picture
# either whole or, when the signal came before the graphics screen, not there at all. The
# other signals that end a process by default, during the animation and the wait.
wholePicture() { [ "$(identify -format '%w %h' "$1" 2>/dev/null)" = "640 480" ]; }
for signal in INT TERM HUP USR1 USR2 ALRM XCPU VTALRM PROF PWR STKFLT; do
    moments="start-up animation frozen information"
    case $signal in INT | TERM | HUP) ;; *) moments="animation information" ;; esac
    for moment in $moments; do
        what="SIG$signal at $moment"
        rm -rf "$work/shot"; mkdir "$work/shot"
        start "'$binary' --headless --snapshot '$work/shot/out.png' /L5 /M"
        case $moment in
            start-up) ;;
            animation) sleep 0.5 ;;
            frozen) sleep 0.5; keys Space; sleep 0.3 ;;
            information) sleep 0.3; keys q; waitFor SPACEBAR screen ;;
        esac
        for _ in $(seq 200); do pgrep -n -f "^$binary" >/dev/null && break; sleep 0.005; done
        kill -$signal "$(pid)"
        expectEnd $((128 + $(kill -l $signal))) "$what"
        left=$(ls -A "$work/shot")
        if [ $moment = start-up ]; then
            [ -z "$left" ] || { [ "$left" = out.png ] && wholePicture "$work/shot/out.png"; } ||
                fail "$what left $left"
        else
            [ "$left" = out.png ] && wholePicture "$work/shot/out.png" || fail "$what left '$left'"
        fi
    done
done

# SIGQUIT ends the wait at once and a crash dies by its signal (the shell reports 128 + its
# number); the terminal is restored either way.
for signal in QUIT SEGV; do
    start "'$binary' '/?'"
    waitFor SPACEBAR screen
    kill -$signal "$(pid)"
    expectEnd $((128 + $(kill -l $signal))) "SIG$signal during the wait"
done

# Ctrl+C at the terminal ends the run at once, as SIGINT does: the snapshot written, the
# terminal restored, status 130; on the information screen too.
start "'$binary' --headless --snapshot '$work/interrupted.png' /L5"
sleep 0.3
keys C-c
expectEnd 130 "Ctrl+C during the animation"
wholePicture "$work/interrupted.png" || fail "Ctrl+C lost the snapshot"
start "'$binary' '/?'"
waitFor SPACEBAR screen
keys C-c
expectEnd 130 "Ctrl+C on the information screen"

# A stop gives the terminal back; fg takes it again and the wait goes on. SIGTSTP sent to
# the job, and Ctrl+Z typed while the program reads the terminal raw, which stops the whole
# job as the terminal's suspend key does (here a script around the program).
printf '%s\n' "stty -g >'$work/before'; '$binary' '/?'; echo \$? >'$work/status'; stty -g >'$work/after'" \
    >"$work/wait.sh"
for stop in SIGTSTP Ctrl+Z; do
    rm -f "$work/before" "$work/after" "$work/status" "$work/stopped"
    startTerminal "bash --norc --noprofile -i"
    keys "PS1='$ '; bash '$work/wait.sh'" Enter
    waitFor SPACEBAR screen
    case $stop in
        SIGTSTP) kill -TSTP -- "-$(ps -o pgid= "$(pid)" | tr -d ' ')" ;;
        Ctrl+Z) keys C-z ;;
    esac
    waitFor Stopped screen
    cursorShown 1 || fail "$stop: stopped with the cursor hidden"
    keys "stty -g >'$work/stopped'" Enter
    waitFor "$work/stopped"
    cmp -s "$work/before" "$work/stopped" || fail "$stop: stopped with the terminal's settings changed"
    keys "fg" Enter
    cursorShown 0 || fail "$stop: fg did not hide the cursor again"
    keys x
    waitFor "$work/after"
    [ "$(cat "$work/status")" = 0 ] || fail "$stop: the key after fg did not end the program"
    cmp -s "$work/before" "$work/after" || fail "$stop: the terminal settings changed after fg"
done

# An interactive shell for the job control cases: its terminal's settings before, then the
# command typed at its prompt.
shellWith() {
    rm -f "$work/before" "$work/after" "$work/status"
    startTerminal "bash --norc --noprofile -i"
    keys "PS1='$ '; stty -g >'$work/before'" Enter
    waitFor "$work/before"
    keys "$1" Enter
}

# A run started in the background takes nothing of the terminal: it is not stopped, reads
# no key and ends by its frame count with the terminal's settings as they were.
rm -f "$work/background.png"
shellWith "'$binary' --headless --frames 200 --snapshot '$work/background.png' /L5 & wait \$!; echo \$? >'$work/status'; stty -g >'$work/after'"
waitFor "$work/after"
[ "$(cat "$work/status")" = 0 ] || fail "the background run ended with $(cat "$work/status")"
! term capture-pane -p -t t | grep -q Stopped || fail "the background run stopped"
cmp -s "$work/before" "$work/after" || fail "the background run changed the terminal's settings"
wholePicture "$work/background.png" || fail "the background run wrote no picture"

# Waits for the run to read keys one by one, and when it draws in the terminal, to draw.
readingKeys() {  # host
    for _ in $(seq 400); do
        stty -a -F "$(term display -p -t t '#{pane_tty}')" | grep -q -- -icanon &&
            { [ "$1" = headless ] || [ "$(term display -p -t t '#{alternate_on}')" = 1 ]; } &&
            return 0
        sleep 0.05
    done
    fail "the $1 run did not take the keyboard"
}
# A long paste (some 200 KB of commands) never reaches the shell, headless or drawn in the
# terminal. A plain paste: its first key ends the animation, its second the information
# screen, and the rest is dropped. A bracketed one (the run asks the terminal for it) is one
# key: it ends the animation, and the information screen waits for a key typed after it.
mkdir "$work/pasted"
for i in $(seq 5500); do echo "touch '$work/pasted/$i'"; done >"$work/paste"
[ "$(stat -c %s "$work/paste")" -gt 200000 ] || fail "the paste is too short"
for paste in "headless plain" "terminal plain" "terminal bracketed"; do
    read -r host kind <<<"$paste"
    shellWith "'$binary' --$host --seed 3 /L5; echo \$? >'$work/status'"
    readingKeys $host
    term load-buffer "$work/paste"
    if [ $kind = bracketed ]; then
        term paste-buffer -p -t t
        waitFor SPACEBAR screen
        sleep 0.5
        [ ! -s "$work/status" ] || fail "$paste: the paste was more than one key"
        keys x
    else
        term paste-buffer -t t
    fi
    waitFor "$work/status"
    [ "$(cat "$work/status")" = 0 ] || fail "$paste: the run ended with $(cat "$work/status")"
    keys "echo shell-ready" Enter
    waitFor "^shell-ready" screen
    ran=$(ls "$work/pasted" | wc -l)
    [ "$ran" = 0 ] || fail "$paste: the shell ran $ran of the pasted commands"
done

# Text that goes elsewhere asks for no key; a reader that leaves early is no failure.
start "'$binary' '/?' >'$work/help.txt'"
expectEnd 0 "the information screen to a file"
grep -q SPACEBAR "$work/help.txt" || fail "the file lacks the information screen"
printf '%s\n' "'$binary' '/?' | head -3 >'$work/head.txt'; exit \${PIPESTATUS[0]}" >"$work/head.sh"
start "bash '$work/head.sh'"
expectEnd 0 "the information screen into head"
echo "terminal keyboard test passed"
