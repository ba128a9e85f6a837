#!/usr/bin/env python3
"""Cold start-up of the app against a bare Qt Quick window.

Each run is a new process over a home of its own, copied from a home one earlier run left behind
(settings and database in place, so no run is a first start). Measured per run: the time from
starting the process to its first frame ("[APP] main window ready"), for the app also to the
kernel's connection ("[Core] connected"), and the process's private memory (Private_Dirty of
/proc/<pid>/smaps_rollup) once the window is shown. The medians are printed with the goals.

usage: startup_bench.py <bin directory> [runs]
"""
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

FIRST_FRAME = b"[APP] main window ready"
CONNECTED = b"[Core] connected"
GOAL_FIRST_FRAME_MS = 300
GOAL_PRIVATE_MB = 60
LIMIT_S = 60


def environment(home):
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": env.get("QT_QPA_PLATFORM", "offscreen"),
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        # The system proxy of the stand-in plug-in lives in the home, never the desktop's.
        "QUENZIT_SHELL_CONTROL": '{"systemProxy": {"state": "%s"}}' % os.path.join(home, "proxy.json"),
    })
    return env


def private_dirty_kb(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                if line.startswith("Private_Dirty:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_once(program, home, wait_for_core):
    """(ms to first frame, ms to connected or None, private MB) of one start."""
    started = time.monotonic()
    process = subprocess.Popen([program], env=environment(home), stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    seen = b""
    first_frame = connected = None
    try:
        while time.monotonic() - started < LIMIT_S:
            ready, _, _ = select.select([process.stdout], [], [], 0.05)
            if ready:
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                seen += chunk
            now_ms = (time.monotonic() - started) * 1000
            if first_frame is None and FIRST_FRAME in seen:
                first_frame = now_ms
            if connected is None and CONNECTED in seen:
                connected = now_ms
            if first_frame is not None and (connected is not None or not wait_for_core):
                break
        # Memory with the window shown and start-up settled.
        time.sleep(0.5)
        memory = private_dirty_kb(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if first_frame is None:
        raise RuntimeError("%s never showed its first frame: %r" % (program, seen[-400:]))
    return first_frame, connected, (memory / 1024 if memory is not None else None)


def measure(program, template, runs, wait_for_core):
    results = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix="quenzit-startup-") as home:
            if template:
                shutil.copytree(template, home, dirs_exist_ok=True)
            results.append(run_once(program, home, wait_for_core))
    return results


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def show(name, results):
    frame = median(r[0] for r in results)
    core = median(r[1] for r in results)
    memory = median(r[2] for r in results)
    text = "%-22s first frame %7.1f ms" % (name, frame)
    if core is not None:
        text += "   kernel connected %7.1f ms" % core
    if memory is not None:
        text += "   private memory %6.1f MB" % memory
    print(text)
    return frame, memory


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    app = os.path.join(bin_dir, "quenzit")
    baseline = os.path.join(bin_dir, "startup_baseline_window")

    with tempfile.TemporaryDirectory(prefix="quenzit-startup-seed-") as template:
        # One start writes the settings and the database the measured starts begin from.
        run_once(app, template, True)
        app_results = measure(app, template, runs, True)
    baseline_results = measure(baseline, None, runs, False)

    print("start-up, median of %d cold starts" % runs)
    frame, memory = show("app", app_results)
    show("bare Qt Quick window", baseline_results)
    print("goals: first frame <= %d ms (%s), private memory <= %d MB (%s)" % (
        GOAL_FIRST_FRAME_MS, "met" if frame <= GOAL_FIRST_FRAME_MS else "missed",
        GOAL_PRIVATE_MB, "met" if memory is not None and memory <= GOAL_PRIVATE_MB else "missed"))


if __name__ == "__main__":
    main()
