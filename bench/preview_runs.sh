#!/usr/bin/env bash
# Run by bench.sh inside xvfb-run: window_runs.sh's measurements of programs drawing into
# another client's window of WIDTH x HEIGHT, as a settings dialog's preview; each command's
# WINDOW is that window's id. The window goes when the measurements end.
#   preview_runs.sh SAVER_WINDOW WIDTH HEIGHT ROUNDS SECONDS 'NAME COMMAND ARGUMENTS...'...
set -euo pipefail
saver_window=$1 width=$2 height=$3
shift 3
fifo=$(mktemp -u)
mkfifo "$fifo"
"$saver_window" "$width" "$height" <"$fifo" >"$fifo.out" 2>/dev/null &
exec 4>"$fifo"  # held to the end: the client keeps its window while its input is open
rm -f "$fifo"
timeout 10 sh -c "until [ -s '$fifo.out' ]; do sleep 0.02; done"
window=$(head -1 "$fifo.out")
rm -f "$fifo.out"
rounds=$1 seconds=$2
shift 2
commands=()
for program in "$@"; do commands+=("${program//WINDOW/$window}"); done
# The same process, so that window_runs.sh finds the X server beside it.
exec "$(dirname "$0")/window_runs.sh" "$rounds" "$seconds" - "${commands[@]}"
