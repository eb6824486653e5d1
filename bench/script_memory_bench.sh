#!/usr/bin/env bash
# The peak memory of reading a large key script: 80 MB of keys, one a tick,
# replayed for one tick. What it costs should follow the number of keys (eight
# bytes each), not the bytes of the file.
#
#   bench/script_memory_bench.sh [BINARY] [MEGABYTES]   (default build/flumberdash, 80)
#
# Needs the Debian package time.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/flumberdash}")
megabytes=${2:-80}
command -v /usr/bin/time >/dev/null || { echo "script_memory_bench: needs /usr/bin/time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp data/flumb.spr data/flumb.yah "$work"
awk -v size=$((megabytes * 1000000)) 'BEGIN {
  print "flumberdash-keys 1"; print "start 0"
  for (t = 0; bytes < size; t++) { line = t " Right"; print line; bytes += length(line) + 1 }
}' > "$work/big.keys"
keys=$(($(wc -l < "$work/big.keys") - 2))
cd "$work"
/usr/bin/time -f '%M' -o peak "$binary" --headless --replay big.keys --until 1 >/dev/null
echo "key script: $(($(stat -c %s big.keys) / 1000000)) MB, $keys keys; peak memory $(($(cat peak) / 1024)) MB"
