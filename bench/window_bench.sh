#!/usr/bin/env bash
# The window under Xvfb: a minute of play typed with xdotool, then the CPU time
# it cost, the pace of play, the time from a key press to the changed picture
# on the display, and the peak memory.
#
#   bench/window_bench.sh [BINARY] [SECONDS]     (default build/flumberdash, 60)
#   FULLSCREEN=1 bench/window_bench.sh            the same at the full 1280x1024
#
# Needs the Debian packages xvfb, xdotool and time.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/flumberdash}")
play_seconds=${2:-60}
for tool in Xvfb xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "window_bench: needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp data/flumb.spr data/flumb.yah "$work"/

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.err" &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

now() { date +%s.%N; }
args=(--record rec.txt --trace trace.tsv)
[ "${FULLSCREEN:-0}" = 1 ] && args+=(--fullscreen)
(cd "$work" && FLUMB_LATENCY_LOG=latency.txt exec /usr/bin/time -v -o time.txt "$binary" "${args[@]}" \
  >out.txt 2>err.txt) &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Flumberdash$' | head -1)
xdotool windowfocus --sync "$window"
sleep 1
xdotool key Return # past the title
sleep 1.5
start=$(now)
xdotool key Return # a game
end=$(awk -v a="$start" -v b="$play_seconds" 'BEGIN { printf "%.3f", a + b }')
before() { awk -v a="$(now)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
keys=(Left Right Left Right space Left space Right Return)
i=0
while before "$end"; do
  xdotool key "${keys[i % ${#keys[@]}]}"
  i=$((i + 1))
  sleep 0.35
done
stop=$(now)
xdotool key Escape # the game ends
sleep 1.5
xdotool key Escape # and the program
wait "$game_pid" || true
# The X server's share: it copies every presented rectangle.
read -r -a xstat <"/proc/$xvfb_pid/stat"
xvfb_cpu=$(awk -v u="${xstat[13]}" -v s="${xstat[14]}" -v hz="$(getconf CLK_TCK)" 'BEGIN { print (u + s) / hz }')

cd "$work"
field() { grep "$1" time.txt | sed 's/.*: //'; }
user=$(field "User time")
system=$(field "System time")
wall=$(field "Elapsed (wall clock)")
peak=$(field "Maximum resident set size")
wall_seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
# The ticks at which the game's first and last keys were taken, against the
# wall time between sending them: the clock's own pace.
first_key_tick=$(grep -E '^[0-9]+ Enter$' rec.txt | sed -n 2p | cut -d' ' -f1)
last_key_tick=$(grep -E '^[0-9]+ Esc$' rec.txt | head -1 | cut -d' ' -f1)
passes=$(($(wc -l <trace.tsv) - 1))
first_pass=$(sed -n 2p trace.tsv | cut -f1)
last_pass=$(tail -1 trace.tsv | cut -f1)
awk -v user="$user" -v sys="$system" -v wall="$wall_seconds" -v peak="$peak" \
  -v xcpu="$xvfb_cpu" -v passes="$passes" -v p0="$first_pass" -v p1="$last_pass" \
  -v k0="$first_key_tick" -v k1="$last_key_tick" -v t0="$start" -v t1="$stop" '
  BEGIN {
    printf "run:      %.1f s wall\n", wall
    printf "cpu:      %.2f s user + %.2f s system = %.2f%% of one core\n", user, sys, 100 * (user + sys) / wall
    printf "          (the X server: %.2f s, %.2f%% of one core, for the whole run)\n", xcpu, 100 * xcpu / wall
    span = p1 - p0
    printf "pace:     %d passes over %d ticks (%.4f passes a tick)\n", passes, span, passes / (span + 1)
    printf "clock:    %.4f ticks a second of wall time (PC timer: 18.2065)\n", (k1 - k0) / (t1 - t0)
    printf "          so %.4f passes a second\n", passes / (span + 1) * (k1 - k0) / (t1 - t0)
    printf "memory:   %d KiB peak resident\n", peak
  }'
sort -n latency.txt | awk '
  { v[NR] = $1 }
  END {
    if (NR == 0) { print "latency:  no key changed the picture"; exit }
    p95 = int(NR * 0.95 + 0.5)
    if (p95 < 1) p95 = 1
    printf "latency:  key press to changed picture on the display, %d keys:\n", NR
    printf "          median %.1f ms, 95%% %.1f ms, max %.1f ms\n", v[int((NR + 1) / 2)], v[p95], v[NR]
  }'
