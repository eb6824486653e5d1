#!/usr/bin/env bash
# The window under Xvfb: CPU of the program and of the X server over the menu's
# wait and a minute of play, the clock's pace, key-to-picture latency and peak
# memory, min/median/max over three runs (see bench/window_bench.py). A bare
# program that only sleeps to each tick runs beside it: the floor per tick, and
# the game's menu and play ticks as multiples of it.
#
#   bench/window_bench.sh --display N [--runs 3] [--seconds 60] [--menu-seconds 20]
#                         [--fullscreen] [--locale C.UTF-8] [--keep DIR] BINARY
#
# N is a free X display number (e.g. 91); the bench starts Xvfb on it.
# Needs python3, a C compiler (cc) and the Debian packages xvfb, xdotool and libxtst6.
set -euo pipefail
exec python3 "$(dirname "$0")/window_bench.py" "$@"
