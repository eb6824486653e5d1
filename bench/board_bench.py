#!/usr/bin/env python3
"""The board server's figures, on loopback only, each part bounded in count and
in time:

  judge   games judged a second with every core, for the ten-minute game
          tests/reliability/determinism.keys (its start tick moved for each
          sending, so that every sending is a game of its own), and the board's
          peak resident set (VmHWM) under that load, on SQLite.
  read    GET /api/board with keep-alive through wrk: answers a second and
          p99 at 1,000, 100,000 and 1,000,000 entries (SQLite, and PostgreSQL
          with --postgres).
  two     two boards on one PostgreSQL, every game sent to both at once by many
          clients: how many entries were lost or doubled (both must be 0).

usage: bench/board_bench.py [--parts judge,read,two] [--seconds 20] [--postgres] BUILD_DIR
Needs python3, wrk, and PostgreSQL 15 (the Debian package postgresql) for the
PostgreSQL parts. PostgreSQL runs in a scratch folder as nobody when run as
root, on a Unix socket there; the boards listen on loopback ports they pick.
"""
import argparse
import http.client
import json
import os
import pwd
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PG_BIN = "/usr/lib/postgresql/15/bin"
TICKS_A_DAY = 1573040


class Board:
    """A flumberdash-board on a loopback port it picks, stopped with the bench."""

    def __init__(self, build, db, scratch):
        self.out = open(os.path.join(scratch, f"board-{id(self)}.out"), "w+")
        self.proc = subprocess.Popen(
            ["setpriv", "--pdeathsig", "TERM", "--", os.path.join(build, "flumberdash-board"),
             "--db", db, "--listen", "127.0.0.1:0", "--limit", "0"],
            cwd=scratch, stdout=self.out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            self.out.seek(0)
            found = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", self.out.read())
            if found:
                self.port = int(found.group(1))
                return
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.out.seek(0)
                sys.exit("board_bench: the board did not start: " + self.out.read())
            time.sleep(0.02)

    def peak_memory_kb(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(30)


class Postgres:
    """A fresh PostgreSQL 15 in a scratch folder, reached on its Unix socket."""

    def __init__(self, scratch):
        self.dir = os.path.join(scratch, "pg")
        os.mkdir(self.dir, 0o700)
        self.user = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.dir, nobody.pw_uid, nobody.pw_gid)
            self.user = [f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]
        self.run([f"{PG_BIN}/initdb", "-D", f"{self.dir}/data", "-U", "board", "--auth=trust",
                  "--no-locale", "--encoding=UTF8", "--no-sync", "--no-instructions"])
        self.log = open(os.path.join(scratch, "pg.log"), "w")
        self.proc = subprocess.Popen(
            ["setpriv", *self.user, "--pdeathsig", "INT", "--", f"{PG_BIN}/postgres", "-D",
             f"{self.dir}/data", "-k", self.dir, "-c", "listen_addresses=", "-c",
             "max_connections=300", "-c", "shared_buffers=256MB"],
            stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while subprocess.run([f"{PG_BIN}/pg_isready", "-q", "-h", self.dir]).returncode != 0:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                sys.exit("board_bench: PostgreSQL did not start")
            time.sleep(0.05)
        self.sql("postgres", "CREATE DATABASE board")

    def run(self, argv):
        subprocess.run(["setpriv", *self.user, "--", *argv], check=True, stdout=subprocess.DEVNULL)

    def address(self, db="board"):
        return f"postgresql:///{db}?host={self.dir}&port=5432&user=board"

    def sql(self, db, statement):
        return subprocess.run([f"{PG_BIN}/psql", "-X", "-qAt", "-v", "ON_ERROR_STOP=1",
                               self.address(db), "-c", statement],
                              check=True, capture_output=True, text=True).stdout.strip()

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        self.proc.wait(60)


def moved_start(script, start):
    return re.sub(r"\nstart [0-9]+\n", f"\nstart {start}\n", script, count=1)


def read_script(name):
    with open(os.path.join(ROOT, "tests", name)) as f:
        return f.read()


def post(conn, keys):
    body = json.dumps({"name": "bench", "keys": keys})
    conn.request("POST", "/api/games", body, {"Content-Type": "application/json"})
    answer = conn.getresponse()
    text = answer.read()
    return answer.status, json.loads(text) if text else {}


def send_all(jobs, clients, seconds):
    """Runs jobs (port, keys) on `clients` threads until done or out of time;
    returns [(job index, status, body)] and the elapsed seconds."""
    results, lock, nxt = [], threading.Lock(), [0]
    deadline = time.monotonic() + seconds

    def client():
        conns = {}
        while time.monotonic() < deadline:
            with lock:
                i = nxt[0]
                nxt[0] += 1
            if i >= len(jobs):
                return
            port, keys = jobs[i]
            conn = conns.setdefault(port, http.client.HTTPConnection("127.0.0.1", port, timeout=60))
            try:
                status, body = post(conn, keys)
            except (OSError, http.client.HTTPException):
                conn.close()
                conns.pop(port)
                status, body = -1, {}
            with lock:
                results.append((i, status, body))

    t0 = time.monotonic()
    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results, time.monotonic() - t0


def statuses(results):
    counts = {}
    for _, status, _ in results:
        counts[status] = counts.get(status, 0) + 1
    return " ".join(f"{s}:{n}" for s, n in sorted(counts.items()))


def bench_judge(args, scratch):
    board = Board(args.build, os.path.join(scratch, "judge.sqlite"), scratch)
    game = read_script("reliability/determinism.keys")
    jobs = [(board.port, moved_start(game, (1569040 + 7 * i) % TICKS_A_DAY))
            for i in range(args.games)]
    results, elapsed = send_all(jobs, args.clients, args.seconds)
    judged = sum(1 for _, s, _ in results if s == 201)
    print(f"judge: {judged} games judged and entered in {elapsed:.1f} s = {judged / elapsed:.0f}/s "
          f"({os.cpu_count()} cores, {args.clients} clients; answers {statuses(results)})")
    print(f"judge: the board's peak resident set under that load: "
          f"{board.peak_memory_kb() / 1024:.1f} MiB (SQLite)")
    refused = sorted(i for i, s, _ in results if s not in (200, 201))
    if refused:
        print("judge: not entered: sendings " + ", ".join(str(i) for i in refused[:10]))
    board.stop()


def fill_sqlite(path, count, start):
    db = sqlite3.connect(path)
    rows = ((f"p{i % 1000}", 1 + i % 4, 1 + (i * 7919) % 30, (i * 104729) % 200000, f"d{i}", "t",
             "k", "2027-01-03T00:00:00Z", "2027-01-03", int(i % 10 == 0))
            for i in range(start, count))
    db.executemany("INSERT INTO entries (name, mode, level, ticks, digest, token_hash, keys, sent, "
                   "day, day_game) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()


def fill_postgres(pg, count, start):
    pg.sql("board", "INSERT INTO entries (name, mode, level, ticks, digest, token_hash, keys, day, "
           "day_game) SELECT 'p' || (i % 1000), 1 + i % 4, 1 + (i::bigint * 7919) % 30, "
           "(i::bigint * 104729) % 200000, 'd' || i, 't', 'k', '2027-01-03', i % 10 = 0 "
           f"FROM generate_series({start}, {count - 1}) AS i; ANALYZE entries")


def wrk(port, seconds):
    out = subprocess.run(["wrk", "-t4", "-c64", f"-d{seconds}s", "--latency",
                          f"http://127.0.0.1:{port}/api/board?mode=2"],
                         capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
    scale = {"us": 0.001, "ms": 1.0, "s": 1000.0}[p99.group(2)]
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    return rate, float(p99.group(1)) * scale, int(errors.group(1)) if errors else 0


def bench_read(args, scratch, pg):
    stores = [("SQLite", os.path.join(scratch, "read.sqlite"))]
    if pg:
        stores.append(("PostgreSQL", pg.address()))
    for kind, db in stores:
        filled = 0
        for count in args.entries:
            if filled == 0:
                Board(args.build, db, scratch).stop()  # the board makes its tables
            # The rows go in straight, all at once.
            if kind == "SQLite":
                fill_sqlite(db, count, filled)
            else:
                fill_postgres(pg, count, filled)
            filled = count
            board = Board(args.build, db, scratch)
            rate, p99, errors = wrk(board.port, args.read_seconds)
            print(f"read: {kind}, {count:>9,} entries: {rate:,.0f} answers/s, p99 {p99:.2f} ms"
                  + (f", {errors} not 200" if errors else ""))
            board.stop()


def bench_two(args, scratch, pg):
    pg.sql("postgres", "CREATE DATABASE two")
    boards = [Board(args.build, pg.address("two"), scratch) for _ in range(2)]
    game = read_script("replay/game_over.keys")
    jobs = []
    for g in range(args.two_games):
        keys = moved_start(game, 11 * g)
        jobs += [(boards[0].port, keys), (boards[1].port, keys)]
    results, elapsed = send_all(jobs, args.clients, args.seconds)
    by_game = {}
    for i, status, body in results:
        by_game.setdefault(i // 2, []).append((status, body.get("id")))
    sent = [g for g, answers in by_game.items() if len(answers) == 2]
    made = sum(1 for g in sent for s, _ in by_game[g] if s == 201)
    split = sum(1 for g in sent if len({i for _, i in by_game[g]}) != 1)
    stored = int(pg.sql("two", "SELECT count(*) FROM entries"))
    distinct = int(pg.sql("two", "SELECT count(DISTINCT digest) FROM entries"))
    print(f"two: {len(sent)} games each sent to both boards at once by {args.clients} clients "
          f"in {elapsed:.1f} s (answers {statuses(results)})")
    print(f"two: entries stored {stored} (distinct keys {distinct}); made by one board {made}; "
          f"lost {len(sent) - stored}, doubled {stored - distinct}, answered two ids {split}")
    for b in boards:
        b.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build folder, e.g. build/rel")
    parser.add_argument("--parts", default="judge,read,two")
    parser.add_argument("--seconds", type=float, default=20, help="bound of a sending part")
    parser.add_argument("--games", type=int, default=40000, help="bound of the judge part")
    parser.add_argument("--two-games", type=int, default=2000, help="games of the two-board part")
    parser.add_argument("--clients", type=int, default=2 * (os.cpu_count() or 1))
    parser.add_argument("--read-seconds", type=int, default=10)
    parser.add_argument("--entries", default="1000,100000,1000000",
                        type=lambda text: [int(n) for n in text.split(",")],
                        help="the board's sizes to read at, growing")
    parser.add_argument("--postgres", action="store_true", help="read from PostgreSQL as well")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    parts = args.parts.split(",")
    for tool in ["wrk"] if "read" in parts else []:
        if not shutil.which(tool):
            sys.exit(f"board_bench: needs {tool} (apt-get install {tool})")
    needs_pg = "two" in parts or ("read" in parts and args.postgres)
    if needs_pg and not os.path.exists(f"{PG_BIN}/postgres"):
        sys.exit("board_bench: needs PostgreSQL 15 (apt-get install postgresql)")
    scratch = tempfile.mkdtemp(prefix="board-bench-")
    os.chmod(scratch, 0o755)
    pg = None
    try:
        pg = Postgres(scratch) if needs_pg else None
        if "judge" in parts:
            bench_judge(args, scratch)
        if "read" in parts:
            bench_read(args, scratch, pg)
        if "two" in parts:
            bench_two(args, scratch, pg)
    finally:
        if pg:
            pg.stop()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
