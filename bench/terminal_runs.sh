#!/usr/bin/env bash
# A program drawing in a terminal at its default pace (the figure, or a reference such as
# cmatrix): a private tmux of COLUMNS x ROWS in 256 colours, the program in it with no
# display. After a second for start-up, reads from /proc over SECONDS the bytes the program
# wrote (what the terminal had to take), its processor time and the tmux server's; and the
# time from its start to its first picture (the first kilobyte written).
# Prints: KB_PER_SECOND CPU_PERCENT TMUX_PERCENT FIRST_PICTURE_MS
#   terminal_runs.sh SECONDS COLUMNS ROWS PROGRAM [ARGUMENTS...]
set -euo pipefail
seconds=$1 columns=$2 rows=$3 program=$4
shift 4
source "$(dirname "$0")/../tests/blackbox/support.sh"
newTerminalServer
printf 'set -g default-terminal tmux-256color\n' >"$work/tmux.conf"
started=$(date +%s%N)
term -f "$work/tmux.conf" new-session -d -s b -x "$columns" -y "$rows" \
    "echo \$\$ >'$work/pid'; exec env -u DISPLAY -u WAYLAND_DISPLAY '$program' $*"
timeout 10 sh -c "until [ -s '$work/pid' ]; do sleep 0.02; done"
pid=$(cat "$work/pid")
server=$(term display -p '#{pid}')
ticks=$(getconf CLK_TCK)
cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
written() { awk '$1 == "wchar:" {print $2}' "/proc/$1/io"; }
until [ "$(written "$pid")" -gt 1000 ]; do sleep 0.005; done
first=$(( ($(date +%s%N) - started) / 1000000 ))
sleep 1
read -r bytes0 program0 server0 <<<"$(written "$pid") $(cpuTicks "$pid") $(cpuTicks "$server")"
start=$(date +%s.%N)
sleep "$seconds"
read -r bytes1 program1 server1 <<<"$(written "$pid") $(cpuTicks "$pid") $(cpuTicks "$server")"
elapsed=$(echo "$(date +%s.%N) - $start" | bc)
echo "$(echo "scale=1; ($bytes1 - $bytes0) / 1000 / $elapsed" | bc)" \
     "$(echo "scale=2; ($program1 - $program0) * 100 / $ticks / $elapsed" | bc)" \
     "$(echo "scale=2; ($server1 - $server0) * 100 / $ticks / $elapsed" | bc)" "$first"
