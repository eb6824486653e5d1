#!/usr/bin/env bash
# scripts/check-layers on a small tree a case: one file with one include, in a
# platform/ that has a session and two backends (sdl/ and a new one, tty/).
set -uo pipefail
script=${1:?usage: check_layers_test.sh CHECK_LAYERS}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# expect VERDICT FILE INCLUDE: VERDICT is pass or fail.
expect() {
  local verdict=$1 file=$2 include=$3 tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/src/platform/session" "$tree/src/platform/sdl" \
    "$tree/src/platform/tty" "$tree/src/$(dirname "$file")"
  cp "$script" "$tree/scripts/check-layers"
  printf '#include "%s"\n' "$include" > "$tree/src/$file"
  local got=pass
  bash "$tree/scripts/check-layers" > /dev/null 2>&1 || got=fail
  if [ "$got" != "$verdict" ]; then
    echo "FAIL: $file including $include: expected $verdict, got $got"
    failures=$((failures + 1))
  fi
}

expect fail platform/keyboard.cpp platform/session/input_gate.h
expect fail platform/keyboard.cpp platform/tty/tty_backend.h
expect fail platform/session/headless.cpp platform/tty/tty_backend.h
expect fail platform/tty/tty_backend.cpp platform/sdl/window_backend.h
expect fail platform/sdl/window.cpp platform/tty/tty_backend.h
expect pass platform/tty/tty_backend.cpp platform/session/input_gate.h
expect pass platform/tty/tty_backend.cpp platform/keyboard.h
expect fail game/play.cpp platform/session/kept_game.h
expect fail shell/title.cpp platform/tty/tty_backend.h
expect pass game/play.cpp platform/game_notes.h
expect pass app/cli.cpp platform/tty/tty_backend.h
expect pass app/cli.cpp platform/session/headless.h
expect fail board/sending.cpp platform/tty/tty_backend.h
expect pass board/sending.cpp platform/session/headless.h
expect fail app/cli.cpp board/sending.h
[ $failures -eq 0 ]
