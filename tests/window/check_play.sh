#!/usr/bin/env bash
# ./play says, in one line, that it is building the first time, and nothing
# once the game is built. cmake and dpkg-query are stand-ins here.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/bin"
cp "$source_dir/play" "$scratch/tree/"
cp "$source_dir/scripts/deps.sh" "$scratch/tree/scripts/"
cat > "$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "install ok installed"
STUB
cat > "$scratch/bin/cmake" <<'STUB'
#!/bin/sh
# "cmake --build build/play ..." makes the program; configuring does nothing.
if [ "$1" = "--build" ]; then
  mkdir -p "$2" && printf '#!/bin/sh\necho played\n' > "$2/flumberdash" && chmod +x "$2/flumberdash"
fi
STUB
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH"
for run in first second; do
  out=$("$scratch/tree/play" 2> "$scratch/err")
  [ "$out" = played ] || { echo "$run run: the game did not start: $out"; exit 1; }
  lines=$(wc -l < "$scratch/err")
  if [ $run = first ]; then
    [ "$lines" -eq 1 ] && grep -q "building" "$scratch/err" ||
      { echo "first run: wanted one line saying it builds, got:"; cat "$scratch/err"; exit 1; }
  else
    [ "$lines" -eq 0 ] || { echo "second run: wanted silence, got:"; cat "$scratch/err"; exit 1; }
  fi
done
