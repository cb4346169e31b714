#!/usr/bin/env bash
# Run by bench.sh: the default figure as sixels in xterm (a VT340 of 80 x 25 cells of 10 x 20
# pixels) under a private Xvfb, at the default budget. After two seconds for start-up, counts
# over SECONDS the pictures the program sent (its writes, one picture a burst) and their
# bytes, xterm taking them as fast as it draws them. Prints: PICTURES_PER_SECOND KB_PER_SECOND
#   sixel_runs.sh SECONDS QUELIX
set -euo pipefail
seconds=$1 quelix=$2
source "$(dirname "$0")/../tests/blackbox/support.sh"
startXvfb 1024x768x24
xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    -bg black -fg white -fn 10x20 -geometry 80x25+0+0 \
    -e strace -tt -e trace=write -e signal=none -o "$work/writes" \
    env -u DISPLAY "$quelix" --mute --terminal=sixel --seed 1 &
pids+=($!)
sleep $((seconds + 2))
# A picture's writes follow each other within microseconds; pictures are 50 ms apart or more.
awk -v seconds="$seconds" '
    / write\(1, / && /= [0-9]+$/ {
        split($1, t, ":"); now = t[1] * 3600 + t[2] * 60 + t[3]
        if (start == "") start = now + 2
        if (now < start || now >= start + seconds) next
        if (last == "" || now - last > 0.01) pictures++
        last = now; bytes += $NF
    }
    END { printf "%.2f %.1f\n", pictures / seconds, bytes / 1000 / seconds }' "$work/writes"
