#!/usr/bin/env python3
"""The window under Xvfb, measured over the intervals that matter.

Each run starts the program in a window, passes the title, leaves the menu
alone for a while (a wait on keys), moves the menu pointer, then plays for a
minute with keys sent through the XTEST extension. It measures:

  cpu      the program's and the X server's CPU time over the menu's idle
           interval and over the play interval only (the scheduler's
           nanosecond run times of every thread, /proc/PID/task/*/schedstat),
           and the program's wakes a second while the menu waits;
  pace     the clock's rate: a straight line fitted through the time each tick's
           first picture was shown over the play interval, against the PC
           timer's 1193182/65536 Hz, in parts per million;
  latency  from the moment a key was sent to the first picture shown that
           shows its effect (a menu pointer move, a turn in play). The effect
           is found by content: the session's key script is replayed headless
           with and without that key, and the first tick at which the two
           pictures differ is the effect's tick; the window's picture at that
           tick must be the headless one (the window logs a digest of every
           picture shown, FLUMB_FRAME_LOG);
  memory   the program's peak resident set (VmHWM) at the end of play, and the
           resident pages that are its own (anonymous and shared memory);
  floor    a bare program that only sleeps to each tick (window_bench_floor.c)
           runs beside the game over the same intervals: its CPU a tick, and the
           game's a tick over it, in the menu and in play;
  calls    with --syscalls, strace -c -f attached to the program over the
           menu's interval and over the play interval: each system call a tick
           and their total a tick. strace slows every call, so the CPU, pace
           and latency of such a run are strace's too: take them from a run
           without it.

Every figure is given as min / median / max over the runs.
Needs Xvfb, xdotool (to find the window) and libXtst (XTEST).
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PIT_HZ = 1193182 / 65536
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT_NAMES = {"Return": "Enter", "Escape": "Esc", "space": "Space", "Left": "Left",
                "Right": "Right", "Up": "Up", "Down": "Down"}


class Keyboard:
    """Keys through XTEST: the send time is taken just before the press goes out."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            sys.exit(f"window_bench: cannot open display {display}")
        self.sent = []  # (key name, monotonic ns)

    def key(self, name):
        code = self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(name.encode()))
        t = time.monotonic_ns()
        self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.x.XFlush(self.d)
        self.xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XFlush(self.d)
        self.sent.append((name, t))


def run_ns(pid):
    """CPU nanoseconds of every live thread of a process."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def wakes(pid):
    """Times the threads of a process went to sleep and were woken."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


class Interval:
    def __init__(self, game, xserver, floor, socket_floor):
        self.game, self.xserver, self.floor = game, xserver, floor
        self.socket_floor = socket_floor
        self.s0 = run_ns(socket_floor)
        self.t0 = time.monotonic_ns()
        self.g0, self.x0, self.w0 = run_ns(game), run_ns(xserver), wakes(game)
        self.f0 = run_ns(floor)

    def end(self):
        self.t1 = time.monotonic_ns()
        self.g1, self.x1, self.w1 = run_ns(self.game), run_ns(self.xserver), wakes(self.game)
        self.f1 = run_ns(self.floor)
        self.s1 = run_ns(self.socket_floor)
        span = self.t1 - self.t0
        ticks = span / 1e9 * PIT_HZ
        return {"game": 100 * (self.g1 - self.g0) / span, "x": 100 * (self.x1 - self.x0) / span,
                "wakes": (self.w1 - self.w0) / (span / 1e9), "t0": self.t0, "t1": self.t1,
                "game us/tick": (self.g1 - self.g0) / 1e3 / ticks,
                "floor us/tick": (self.f1 - self.f0) / 1e3 / ticks,
                "socket floor us/tick": (self.s1 - self.s0) / 1e3 / ticks}


class SyscallCount:
    """strace -c -f on a running program, from here to end(): its calls a tick by name."""

    def __init__(self, pid, work, name):
        self.out = os.path.join(work, f"strace-{name}.txt")
        self.t0 = time.monotonic_ns()
        self.strace = subprocess.Popen(["strace", "-c", "-f", "-o", self.out, "-p", str(pid)],
                                       stderr=subprocess.DEVNULL)

    def end(self):
        self.strace.send_signal(signal.SIGINT)
        span = time.monotonic_ns() - self.t0
        self.strace.wait(timeout=10)
        ticks = span / 1e9 * PIT_HZ
        calls = {}
        for line in open(self.out):
            fields = line.split()
            # % time, seconds, usecs/call, calls, [errors,] name; "total" has no usecs/call
            if len(fields) >= 4 and fields[-1] != "total" and fields[3].isdigit():
                calls[fields[-1]] = int(fields[3]) / ticks
        return calls


class NoCount:
    """Stands for SyscallCount when calls are not counted."""

    def __init__(self, *_):
        pass

    def end(self):
        return {}


def read_frames(path):
    frames = []
    with open(path) as f:
        for line in f:
            tick, ns, digest = line.split()
            frames.append((int(tick), int(ns), digest))
    return frames


def read_script_keys(path):
    """The keys of a key script as (line index, tick, name)."""
    lines = open(path).read().splitlines()
    keys = []
    for i, line in enumerate(lines):
        parts = line.split(" ", 1)
        if len(parts) == 2 and parts[0].isdigit():
            keys.append((i, int(parts[0]), parts[1]))
    return lines, keys


def copy_data(to):
    for name in ("flumb.spr", "flumb.yah"):
        shutil.copy(os.path.join(ROOT, "data", name), to)


def headless_digests(binary, work, script_text, until):
    """The digest of the picture at the end of every tick of a headless replay,
    from the files the window session started with."""
    work = os.path.join(work, "replay")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    copy_data(work)
    script = os.path.join(work, "variant.keys")
    log = os.path.join(work, "variant.frames")
    with open(script, "w") as f:
        f.write(script_text)
    subprocess.run([binary, "--headless", "--replay", script, "--until", str(until)], cwd=work,
                   env=dict(os.environ, FLUMB_FRAME_LOG=log), stdout=subprocess.DEVNULL, check=True)
    return {tick: digest for tick, _, digest in read_frames(log)}


def fit_ppm(points):
    """Least squares time = a + b tick; the rate 1/b against the PC timer."""
    n = len(points)
    mt = sum(t for t, _ in points) / n
    mn = sum(ns for _, ns in points) / n
    sxx = sum((t - mt) ** 2 for t, _ in points)
    sxy = sum((t - mt) * (ns - mn) for t, ns in points)
    rate = 1e9 / (sxy / sxx)
    return (rate / PIT_HZ - 1) * 1e6


def latencies(binary, work, frames, sent, wanted):
    """Key sent to the first picture that shows its effect, for sent keys named in wanted."""
    lines, keys = read_script_keys(os.path.join(work, "rec.txt"))
    last_tick = frames[-1][0]
    full = headless_digests(binary, work, "\n".join(lines) + "\n", last_tick + 1)
    shown = {}
    for tick, ns, digest in frames:
        shown.setdefault((tick, digest), ns)
    # Pair the keys sent with the keys the program took, in order.
    results, unmatched, no_effect = {name: [] for name in wanted}, 0, 0
    k = 0
    for name, sent_ns in sent:
        script_name = SCRIPT_NAMES[name]
        while k < len(keys) and keys[k][2] != script_name:
            k += 1
        if k == len(keys):
            break
        line, tick, _ = keys[k]
        k += 1
        if name not in wanted:
            continue
        without = headless_digests(binary, work, "\n".join(lines[:line] + lines[line + 1:]) + "\n",
                                   tick + 40)
        effect = next((t for t in range(tick, tick + 40) if full.get(t) != without.get(t)), None)
        if effect is None:
            no_effect += 1
            continue
        ns = shown.get((effect, full[effect]))
        if ns is None:
            unmatched += 1
            continue
        results[name].append((ns - sent_ns) / 1e6)
    if os.environ.get("BENCH_DEBUG"):
        print(results, unmatched, no_effect, file=sys.stderr)
    return results, unmatched, no_effect


def one_run(args, display, xserver, index):
    work = os.path.join(args.work, f"run{index}")
    os.makedirs(work)
    copy_data(work)
    # The session is kept as every window session is, in the run's own folder.
    env = dict(os.environ, DISPLAY=display, LANG=args.locale,
               FLUMB_FRAME_LOG=os.path.join(work, "frames.log"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    env.pop("LC_ALL", None)
    command = [args.binary, "--record", "rec.txt"] + (["--fullscreen"] if args.fullscreen else [])
    game = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "err.txt"), "w"))
    floors = [subprocess.Popen([args.floor]), subprocess.Popen([args.floor, "socket"])]
    try:
        return drive(args, display, xserver, work, env, game, [f.pid for f in floors])
    finally:
        for f in floors:
            f.kill()
            f.wait()
        if game.poll() is None:
            game.kill()
            game.wait()


def drive(args, display, xserver, work, env, game, floors):
    window = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--name",
                             "^Flumberdash$"], env=env, capture_output=True, text=True,
                            check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
    keyboard = Keyboard(display)
    time.sleep(1)
    keyboard.key("Return")  # past the title
    time.sleep(1.5)
    count = SyscallCount if args.syscalls else NoCount
    menu_calls = count(game.pid, work, "menu")
    menu = Interval(game.pid, xserver, *floors)
    time.sleep(args.menu_seconds)
    menu = menu.end()
    menu_calls = menu_calls.end()
    for name in ["Down"] * 4 + ["Up"] * 4:
        keyboard.key(name)
        time.sleep(0.5)
    keyboard.key("Return")  # a game
    time.sleep(2)
    play_calls = count(game.pid, work, "play")
    play = Interval(game.pid, xserver, *floors)
    keys = ["Left", "Right", "Left", "Right", "space", "Left", "space", "Right", "Return"]
    i = 0
    while time.monotonic_ns() - play.t0 < args.seconds * 1e9:
        keyboard.key(keys[i % len(keys)])
        i += 1
        time.sleep(0.35)
    play = play.end()
    play_calls = play_calls.end()
    with open(f"/proc/{game.pid}/status") as f:
        status = {l.split(":")[0]: l.split()[1:] for l in f}
    peak = int(status["VmHWM"][0])
    # Resident pages of the program's own (heap, stacks, shared memory): the
    # peak also counts library pages, which vary with what the page cache holds.
    own = int(status["RssAnon"][0]) + int(status["RssShmem"][0])
    keyboard.key("Escape")  # the game ends
    time.sleep(1.5)
    keyboard.key("Escape")  # and the program
    # The farewell stays on show until a key; one more ends the program.
    for _ in range(20):
        time.sleep(0.5)
        if game.poll() is not None:
            break
        keyboard.key("Return")
    status = game.wait(timeout=10)
    if status != 0:
        sys.exit(f"window_bench: the program ended with status {status}; see {work}/err.txt")

    frames = read_frames(os.path.join(work, "frames.log"))
    firsts = {}
    for tick, ns, _ in frames:
        if play["t0"] <= ns <= play["t1"]:
            firsts.setdefault(tick, ns)
    lat, unmatched, no_effect = latencies(args.binary, work, frames, keyboard.sent,
                                          {"Down", "Up", "Left", "Right"})
    figures = {
        "menu cpu %": menu["game"], "menu X server cpu %": menu["x"],
        "menu wakes/s": menu["wakes"],
        "menu us/tick": menu["game us/tick"],
        "menu floor us/tick": menu["floor us/tick"],
        "menu / floor": menu["game us/tick"] / menu["floor us/tick"],
        "menu socket floor us/tick": menu["socket floor us/tick"],
        "menu / socket floor": menu["game us/tick"] / menu["socket floor us/tick"],
        "play cpu %": play["game"], "play X server cpu %": play["x"],
        "play wakes/s": play["wakes"],
        "play us/tick": play["game us/tick"],
        "play floor us/tick": play["floor us/tick"],
        "play / floor": play["game us/tick"] / play["floor us/tick"],
        "play / socket floor": play["game us/tick"] / play["socket floor us/tick"],
        "pace ppm": fit_ppm(sorted(firsts.items())),
        "menu latency ms (median)": statistics.median(lat["Down"] + lat["Up"]),
        "menu latency ms (max)": max(lat["Down"] + lat["Up"]),
        "turn latency ms (median)": statistics.median(lat["Left"] + lat["Right"]),
        "turn latency ms (max)": max(lat["Left"] + lat["Right"]),
        "peak memory MiB": peak / 1024,
        "own memory MiB": own / 1024,
        "keys unmatched": unmatched, "keys without effect": no_effect,
        "turns measured": len(lat["Left"] + lat["Right"]),
    }
    for interval, calls in (("menu", menu_calls), ("play", play_calls)):
        if args.syscalls:
            figures[f"{interval} calls/tick"] = sum(calls.values())
        for name, per_tick in sorted(calls.items(), key=lambda c: -c[1]):
            figures[f"{interval} {name}/tick"] = per_tick
    return figures


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--display", type=int, required=True, help="X display number for Xvfb")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--seconds", type=float, default=60, help="length of the play interval")
    p.add_argument("--menu-seconds", type=float, default=20, help="length of the menu's wait")
    p.add_argument("--fullscreen", action="store_true")
    p.add_argument("--locale", default="C.UTF-8",
                   help="the program's LANG (memory depends on it; LC_ALL is unset)")
    p.add_argument("--syscalls", action="store_true",
                   help="count the program's system calls a tick with strace (slows the program)")
    p.add_argument("--keep", metavar="DIR", help="keep the runs' files in DIR (new)")
    p.add_argument("binary")
    args = p.parse_args()
    args.binary = os.path.abspath(args.binary)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("window_bench: stopped"))
    display = f":{args.display}"
    if os.path.exists(f"/tmp/.X11-unix/X{args.display}"):
        sys.exit(f"window_bench: display {display} is taken")
    with tempfile.TemporaryDirectory(prefix="window_bench.") as work:
        args.work = args.keep or work
        args.floor = os.path.join(work, "floor")
        subprocess.run(["cc", "-O2", "-o", args.floor,
                        os.path.join(ROOT, "bench", "window_bench_floor.c")], check=True)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{args.display}"):
                    break
                time.sleep(0.1)
            runs = [one_run(args, display, xvfb.pid, i) for i in range(args.runs)]
        finally:
            xvfb.terminate()
            xvfb.wait()
    print(f"{args.runs} runs, {args.seconds:.0f} s of play each, {args.menu_seconds:.0f} s of menu:")
    print(f"  {'':28} {'min':>9} {'median':>9} {'max':>9}")
    names = list(dict.fromkeys(name for r in runs for name in r))
    for name in names:
        values = [r.get(name, 0) for r in runs]
        print(f"  {name:28} {min(values):9.3f} {statistics.median(values):9.3f} {max(values):9.3f}")


if __name__ == "__main__":
    main()
