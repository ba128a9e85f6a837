#!/usr/bin/env python3
"""Runs every benchmark of a build and ends with one table of their goals.

The manifest (bench-programs.json in the benchmark build, written by bench/CMakeLists.txt) lists
one benchmark a line: its name, whether it needs a display, and its command. A benchmark that
needs a display runs under an X server of its own (xvfb-run), on the xcb platform. Each one's
output is shown as it comes; the lines "GOAL <name> <figure> <limit> <met|not met>" it prints are
gathered into the table. A benchmark that fails (a non-zero exit, a crash) does not stop the
others; the run exits with 1 when one failed to run, and with 0 when all ran, whether or not
their goals were met.

A benchmark still running after its time limit (QUENZIT_BENCH_LIMIT_S, 1800 s by default) is ended
with its X server and counts as failed.

usage: run_benches.py <manifest> [--only REGEX] [extra arguments for the programs...]
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

LIMIT_S = float(os.environ.get("QUENZIT_BENCH_LIMIT_S", "1800"))
GOAL = re.compile(rb"^GOAL (\S+) (\S+) (\S+) (met|not met)\s*$")
SCREEN = "1280x800x24"


def read_manifest(path):
    entries = []
    with open(path) as manifest:
        for line in manifest:
            line = line.strip()
            if line:
                entries.append(json.loads(line))
    return entries


def command_of(entry, extra):
    command = list(entry["command"])
    # Extra arguments (a benchmark filter, say) are for the benchmark programs, not the scripts.
    if entry["name"].startswith("bench_"):
        command += extra
    # Lines as they are printed, not when a buffer fills: the output is watched and gathered.
    if shutil.which("stdbuf"):
        command = ["stdbuf", "-oL", "-eL"] + command
    if entry.get("display"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 " + SCREEN] + command
    return command


def environment_of(entry):
    env = dict(os.environ)
    if entry.get("display"):
        env["QT_QPA_PLATFORM"] = "xcb"
    else:
        # A program without a display never needs one: no window system is asked for.
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
    return env


def run(entry, extra):
    """(exit description or None when it ran to its end, [goal tuples], seconds)."""
    started = time.monotonic()
    goals = []
    try:
        # A session of its own: a benchmark past its limit is ended with everything it started.
        process = subprocess.Popen(command_of(entry, extra), env=environment_of(entry),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    except OSError as error:
        return "could not start: %s" % error, goals, 0.0
    timed_out = threading.Event()

    def end_it():
        timed_out.set()
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except OSError:
            pass

    watchdog = threading.Timer(LIMIT_S, end_it)
    watchdog.daemon = True
    watchdog.start()
    for line in iter(process.stdout.readline, b""):
        sys.stdout.buffer.write(line)
        sys.stdout.flush()
        match = GOAL.match(line)
        if match:
            goals.append(tuple(part.decode() for part in match.groups()))
    code = process.wait()
    watchdog.cancel()
    seconds = time.monotonic() - started
    if timed_out.is_set():
        return "still running after %.0f s, ended" % LIMIT_S, goals, seconds
    if code == 0:
        return None, goals, seconds
    if code < 0:
        return "killed by %s" % signal.Signals(-code).name, goals, seconds
    # xvfb-run hands on the program's own exit code; 128 + n is a signal the shell saw.
    if code > 128 and code - 128 in signal.valid_signals():
        return "exit %d (%s)" % (code, signal.Signals(code - 128).name), goals, seconds
    return "exit %d" % code, goals, seconds


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    manifest = args.pop(0)
    only = None
    if len(args) >= 2 and args[0] == "--only":
        only = re.compile(args[1])
        args = args[2:]
    entries = [e for e in read_manifest(manifest) if only is None or only.search(e["name"])]
    if any(e.get("display") for e in entries) and not shutil.which("xvfb-run"):
        sys.exit("xvfb-run is missing: the benchmarks that need a display cannot run")

    results = []
    for entry in entries:
        print("\n== %s%s" % (entry["name"], " (own X server)" if entry.get("display") else ""), flush=True)
        failure, goals, seconds = run(entry, args)
        if failure:
            print("== %s failed: %s" % (entry["name"], failure), flush=True)
        results.append((entry["name"], failure, goals, seconds))

    print("\n== goals")
    rows = []
    for name, failure, goals, _ in results:
        # A goal printed twice counts by its last line.
        last = {}
        for goal in goals:
            last[goal[0]] = goal
        for goal_name, figure, limit, verdict in last.values():
            rows.append((name, goal_name, figure, limit, verdict))
    width = max([len(r[0]) + len(r[1]) + 1 for r in rows] + [4])
    print("%-*s %12s %12s  %s" % (width, "goal", "figure", "limit", "result"))
    for program, goal_name, figure, limit, verdict in rows:
        print("%-*s %12s %12s  %s" % (width, program + ":" + goal_name, figure, limit, verdict))
    missed = sum(1 for r in rows if r[4] != "met")
    failed = [(name, failure) for name, failure, _, _ in results if failure]
    print("\n%d goals, %d met, %d not met" % (len(rows), len(rows) - missed, missed))
    for name, failure, goals, seconds in results:
        print("  %-28s %7.1f s  %s" % (name, seconds, failure or "ran"))
    if failed:
        print("benchmarks that did not run to their end:")
        for name, failure in failed:
            print("  %s: %s" % (name, failure))
        sys.exit(1)
    print("every benchmark ran to its end")


if __name__ == "__main__":
    main()
