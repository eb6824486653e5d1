#!/usr/bin/env python3
"""A headless run's cost: the time from exec to exit of `--headless --until 1`
(a run that stops at its first tick, so almost all of it is starting and
ending), and (through GNU time) the peak resident set of that run and of a whole stored game
replayed headless. Times are min / median / max over many runs; /bin/true,
started the same way, shows what the spawning itself costs.

usage: bench/start_bench.py [--runs 200] BINARY
Needs python3 and GNU time (the Debian package time).
"""
import argparse
import os
import shutil
import statistics
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def spawn(argv, cwd):
    """Wall milliseconds from spawn to reaped exit."""
    null = os.open(os.devnull, os.O_WRONLY)
    old = os.getcwd()
    os.chdir(cwd)
    try:
        t0 = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
        _, status, usage = os.wait4(pid, 0)
        t1 = time.perf_counter_ns()
    finally:
        os.chdir(old)
        os.close(null)
    if status != 0:
        raise SystemExit(f"start_bench: {argv} ended with status {status}")
    return (t1 - t0) / 1e6


def peak_kib(argv, cwd):
    """The peak resident set, through GNU time: a child spawned from this
    (large) Python process would count the parent's pages as its own."""
    out = os.path.join(cwd, "time.txt")
    spawn(["/usr/bin/time", "-f", "%M", "-o", out] + argv, cwd)
    with open(out) as f:
        return int(f.read().split()[-1])


def line(name, values, unit):
    print(f"  {name:44} {min(values):8.2f} {statistics.median(values):8.2f} "
          f"{max(values):8.2f} {unit}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("binary")
    args = p.parse_args()
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory(prefix="start_bench.") as work:
        for name in ("flumb.spr", "flumb.yah"):
            shutil.copy(os.path.join(ROOT, "data", name), work)
        empty = os.path.join(work, "empty.keys")
        with open(empty, "w") as f:
            f.write("flumberdash-keys 1\nstart 0\n")
        game = os.path.join(ROOT, "tests", "replay", "game_level_complete.keys")
        start = [binary, "--headless", "--replay", empty, "--until", "1"]
        spawn(start, work)  # the files in the page cache
        true = [spawn(["/bin/true"], work) for _ in range(args.runs)]
        runs = [spawn(start, work) for _ in range(args.runs)]
        start_peak = [peak_kib(start, work) for _ in range(5)]
        whole = [peak_kib([binary, "--headless", "--replay", game], work) for _ in range(5)]
    print(f"{args.runs} runs each:                               min   median      max")
    line("/bin/true, spawn to exit", true, "ms")
    line("--headless --until 1, spawn to exit", runs, "ms")
    line("--headless --until 1, peak resident (5 runs)", [m / 1024 for m in start_peak], "MiB")
    line("a stored game replayed, peak resident (5 runs)", [m / 1024 for m in whole], "MiB")


if __name__ == "__main__":
    main()
