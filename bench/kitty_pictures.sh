#!/usr/bin/env bash
# The figure drawn as kitty's images in a real kitty (800 x 600 pixels under a private Xvfb,
# Mesa's software GL) at its default pace and byte budget. After two seconds for start-up,
# takes screenshots back to back over SECONDS and counts those that differ from the one
# before (what kitty shows; a shot takes about 25 ms, so up to some 40 a second are seen),
# and reads from /proc the bytes the program wrote. Prints: PICTURES_PER_SECOND KB_PER_SECOND
#   kitty_pictures.sh SECONDS QUELIX [SWITCHES...]
set -euo pipefail
seconds=$1 quelix=$2
shift 2
source "$(dirname "$0")/../tests/blackbox/support.sh"
startXvfb 1024x768x24
export LIBGL_ALWAYS_SOFTWARE=1
kitty --config NONE -o font_size=11 -o remember_window_size=no \
    -o initial_window_width=800 -o initial_window_height=600 \
    sh -c "echo \$\$ >'$work/pid'; exec env -u DISPLAY '$quelix' --mute $*" 2>"$work/kitty.log" &
pids+=("$!")
timeout 30 sh -c "until [ -s '$work/pid' ]; do sleep 0.05; done" ||
    fail "kitty did not start: $(cat "$work/kitty.log")"
pid=$(cat "$work/pid")
written() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io"; }
sleep 2
bytes0=$(written "$pid")
start=$(date +%s%N)
end=$((start + seconds * 1000000000))
changed=0 i=0
import -window root -depth 8 rgb:"$work/shot.0"
while [ "$(date +%s%N)" -lt "$end" ]; do
    i=$((i + 1))
    import -window root -depth 8 rgb:"$work/shot.$((i % 2))"
    cmp -s "$work/shot.0" "$work/shot.1" || changed=$((changed + 1))
done
bytes1=$(written "$pid")
elapsed=$(echo "($(date +%s%N) - $start) / 1000000000" | bc -l)
echo "$(echo "scale=1; $changed / $elapsed" | bc)" \
     "$(echo "scale=1; ($bytes1 - $bytes0) / 1000 / $elapsed" | bc)" \
     "$i shots"
