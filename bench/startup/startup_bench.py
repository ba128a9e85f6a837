#!/usr/bin/env python3
"""Cold start-up and memory of the app against a bare Qt Quick Controls window, on the software
renderer (offscreen) and on OpenGL (xcb, when a display is there: the bench runner gives this
script an Xvfb server, where Mesa's llvmpipe does the OpenGL).

On each platform, alternating app and bare window so that the machine's load weighs on both:
  - cold starts: each a new process over a home of its own, copied from a home an earlier run of
    the same program left behind (settings, database and the caches of compiled shaders in
    place, so no run is a first start). Measured: the time
    from starting the process to its first frame ("[APP] main window ready"), for the app also to
    the kernel's connection ("[Core] connected"), and the anonymous memory once start-up settled;
  - the app's road to the full interface, driven through the runner's UI driver like the road
    test: the sign-in page, signed in (the account home with the subscription applied), the
    proxies page, connected (back on the account home, the power control on), and the full
    interface (the proxies page opened again while connected). Anonymous memory is read at each.
Anonymous memory is what the process itself holds: its heaps, stacks and the pages of its files
it has written to (relocations, data), the Anonymous line of /proc/<pid>/smaps_rollup, read once
it has held still for half a second. Private_Dirty is not used: it also counts the page-cache
pages of the binaries and libraries the process maps while they are not yet written back. On
fresh copies of the binaries the app's Private_Dirty was about 12 MB above the same copies' after
`sync`, where its anonymous memory was the same on both (docs/BENCHMARKS.md).

Goals, on each platform: the app's first frame at most 300 ms and at most 1.3 times the bare
window's (medians); its anonymous memory once start-up settled at most 60 MB (median), and at the
full interface at most the bare window's plus 35 MB.

usage: startup_bench.py --bin <bin directory> --account-fake <program> [--runs N] [--road-runs M]
                        [--platforms offscreen,xcb]
"""
import argparse
import json
import os
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

FIRST_FRAME = b"[APP] main window ready"
CONNECTED = b"[Core] connected"
GOAL_FIRST_FRAME_MS = 300
GOAL_FIRST_FRAME_RATIO = 1.3
GOAL_STARTED_MEMORY_MB = 60
GOAL_EXTRA_MEMORY_MB = 35
LIMIT_S = 60
DEMO_EMAIL = "demo@quenzit.test"
DEMO_PASSWORD = "quenzit-demo"
ROAD_STAGES = ["sign-in page", "signed in", "proxies page", "connected", "full interface"]


class Output:
    """A process's standard output, read on a thread of its own so the process never blocks on a
    full pipe while the bench waits for something else."""

    def __init__(self, process):
        self.data = b""
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, args=(process.stdout,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for chunk in iter(lambda: os.read(stream.fileno(), 65536), b""):
            with self.lock:
                self.data += chunk

    def contains(self, text):
        with self.lock:
            return text in self.data

    def tail(self):
        with self.lock:
            return self.data[-600:]


def environment(home, platform, extra=None):
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": platform,
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        # The system proxy of the stand-in plug-in lives in the home, never the desktop's.
        "QUENZIT_SHELL_CONTROL": json.dumps({"systemProxy": {"state": os.path.join(home, "proxy.json")},
                                             "tray": []}),
    })
    env.update(extra or {})
    return env


def anonymous_kb(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                if line.startswith("Anonymous:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def settled_memory_mb(pid, limit_s=5.0):
    """Anonymous memory once it held still (within 256 KiB) for half a second, at most limit_s."""
    started = time.monotonic()
    last = anonymous_kb(pid)
    still_since = time.monotonic()
    while time.monotonic() - started < limit_s:
        time.sleep(0.1)
        now = anonymous_kb(pid)
        if now is None or last is None:
            return None
        if abs(now - last) > 256:
            last = now
            still_since = time.monotonic()
        elif time.monotonic() - still_since >= 0.5:
            break
    return last / 1024 if last is not None else None


def wait_for(condition, limit_s, what):
    started = time.monotonic()
    while time.monotonic() - started < limit_s:
        if condition():
            return
        time.sleep(0.02)
    if not condition():
        raise RuntimeError("%s within %d s" % (what, limit_s))


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def cold_start(program, home, platform, env_extra, wait_for_core):
    """(ms to first frame, ms to connected or None, anonymous MB) of one start."""
    started = time.monotonic()
    process = subprocess.Popen([program], env=environment(home, platform, env_extra),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = Output(process)
    first_frame = connected = None
    try:
        while time.monotonic() - started < LIMIT_S and process.poll() is None:
            now_ms = (time.monotonic() - started) * 1000
            if first_frame is None and output.contains(FIRST_FRAME):
                first_frame = now_ms
            if connected is None and output.contains(CONNECTED):
                connected = now_ms
            if first_frame is not None and (connected is not None or not wait_for_core):
                break
            time.sleep(0.002)
        memory = settled_memory_mb(process.pid) if first_frame is not None else None
    finally:
        stop(process)
    if first_frame is None:
        raise RuntimeError("%s never showed its first frame on %s: %r" % (program, platform, output.tail()))
    return first_frame, connected, memory


class Driver:
    """The runner's UI driver: one JSON command a line, each answered by a line with its id."""

    def __init__(self, path, limit_s):
        self.pending = b""
        self.last_id = 0
        deadline = time.monotonic() + limit_s
        while True:
            try:
                self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.socket.connect(path)
                return
            except OSError:
                self.socket.close()
                if time.monotonic() > deadline:
                    raise RuntimeError("the runner's UI driver never listened")
                time.sleep(0.05)

    def call(self, limit_s=15, **command):
        self.last_id += 1
        command["id"] = self.last_id
        self.socket.sendall(json.dumps(command).encode() + b"\n")
        deadline = time.monotonic() + limit_s
        while True:
            while b"\n" not in self.pending:
                left = deadline - time.monotonic()
                if left <= 0:
                    return {"ok": False, "error": "the UI driver did not answer"}
                ready, _, _ = select.select([self.socket], [], [], left)
                if ready:
                    chunk = self.socket.recv(65536)
                    if not chunk:
                        return {"ok": False, "error": "the UI driver went away"}
                    self.pending += chunk
            line, self.pending = self.pending.split(b"\n", 1)
            reply = json.loads(line)
            if reply.get("id") == command["id"]:
                return reply

    def shown(self, name, **where):
        return bool(self.call(op="find", name=name, where=where).get("found"))

    def reveal(self, name, **where):
        return bool(self.call(op="reveal", name=name, where=where).get("found"))

    def read(self, name, prop):
        reply = self.call(op="read", name=name, prop=prop)
        if not reply.get("ok") and self.reveal(name):
            reply = self.call(op="read", name=name, prop=prop)
        return reply.get("value")

    def click(self, name):
        reply = self.call(op="click", name=name)
        if not reply.get("ok") and self.reveal(name):
            reply = self.call(op="click", name=name)
        return bool(reply.get("ok"))

    def wait_shown(self, name, limit_s=30):
        wait_for(lambda: self.shown(name) or self.reveal(name), limit_s, '"%s" did not show' % name)

    def close_notice(self):
        # The account's notice opens over the account home once its text has loaded.
        if self.shown("noticeClose"):
            self.click("noticeClose")
            wait_for(lambda: not self.shown("noticeClose"), 30, "the notice did not close")

    def open_proxies(self):
        def opened():
            if self.shown("proxiesPage"):
                return True
            self.close_notice()
            self.click("nodeCard")
            return self.shown("proxiesPage")
        wait_for(opened, 30, "the node card did not open the proxies page")
        self.wait_shown("proxyCard")


def road(program, home, platform, env_extra):
    """Anonymous MB at each of ROAD_STAGES along the road to the full interface."""
    socket_path = os.path.join(home, "driver.sock")
    extra = dict(env_extra)
    extra["QUENZIT_UI_DRIVER"] = socket_path
    process = subprocess.Popen([program], env=environment(home, platform, extra),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = Output(process)
    memory = {}
    try:
        driver = Driver(socket_path, LIMIT_S)
        driver.wait_shown("emailInput", LIMIT_S)
        wait_for(lambda: output.contains(FIRST_FRAME), LIMIT_S, "no first frame")
        memory["sign-in page"] = settled_memory_mb(process.pid)

        driver.call(op="type", name="emailInput", text=DEMO_EMAIL)
        driver.call(op="type", name="passwordInput", text=DEMO_PASSWORD)
        driver.click("primaryButton")
        driver.wait_shown("powerButton", LIMIT_S)
        # Signed in once the subscription's profile is applied: the node card names a proxy.
        wait_for(lambda: (driver.read("nodeName", "text") or "") not in ("", "点击选择接入点"), 30,
                 "the subscription's profile was not applied")
        memory["signed in"] = settled_memory_mb(process.pid)

        driver.open_proxies()
        memory["proxies page"] = settled_memory_mb(process.pid)

        driver.click("appBarBack")
        driver.wait_shown("powerButton")
        driver.close_notice()
        driver.click("powerButton")
        wait_for(lambda: driver.read("powerState", "text") == "已连接", 30, "the power control did not connect")
        memory["connected"] = settled_memory_mb(process.pid)

        driver.open_proxies()
        memory["full interface"] = settled_memory_mb(process.pid)
    except Exception as error:
        raise RuntimeError("the road on %s: %s; the client printed %r" % (platform, error, output.tail()))
    finally:
        stop(process)
    return memory


def start_account_fake(program):
    process = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    printed = b""
    deadline = time.monotonic() + 30
    while b"QUENZIT_CONFIG_PRIVATE_KEY=" not in printed or not printed.endswith(b"\n"):
        if time.monotonic() > deadline or process.poll() is not None:
            stop(process)
            raise RuntimeError("the fake account service printed no address: %r" % printed)
        ready, _, _ = select.select([process.stdout], [], [], 0.1)
        if ready:
            printed += os.read(process.stdout.fileno(), 4096)
    env = {}
    for line in printed.decode().splitlines():
        key, _, value = line.partition("=")
        if key in ("QUENZIT_CONFIG_URLS", "QUENZIT_CONFIG_PRIVATE_KEY"):
            env[key] = value
    return process, env


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def text(value, form="%.1f"):
    return form % value if value is not None else "-"


def goal_line(name, figure, comparison, limit):
    if figure is None:
        verdict, shown = "not met", "none"
    else:
        met = figure <= limit if comparison == "<=" else figure >= limit
        verdict, shown = "met" if met else "not met", "%.5g" % figure
    print("GOAL %s %s %s%g %s" % (name, shown, comparison, limit, verdict), flush=True)


def measure_platform(platform, app, baseline, account_env, runs, road_runs):
    with tempfile.TemporaryDirectory(prefix="quenzit-startup-seed-") as template, \
            tempfile.TemporaryDirectory(prefix="quenzit-startup-bare-seed-") as bare_template:
        # One start of each writes what the measured starts begin from: the app's settings and
        # database, and for both the caches of compiled shaders and pipelines a desktop keeps.
        cold_start(app, template, platform, account_env, True)
        cold_start(baseline, bare_template, platform, {}, False)
        app_starts, bare_starts = [], []
        for _ in range(runs):
            with tempfile.TemporaryDirectory(prefix="quenzit-startup-") as home:
                shutil.copytree(template, home, dirs_exist_ok=True)
                app_starts.append(cold_start(app, home, platform, account_env, True))
            with tempfile.TemporaryDirectory(prefix="quenzit-startup-") as home:
                shutil.copytree(bare_template, home, dirs_exist_ok=True)
                bare_starts.append(cold_start(baseline, home, platform, {}, False))
        roads = []
        for _ in range(road_runs):
            with tempfile.TemporaryDirectory(prefix="quenzit-road-") as home:
                shutil.copytree(template, home, dirs_exist_ok=True)
                roads.append(road(app, home, platform, account_env))

    app_frame = median(r[0] for r in app_starts)
    bare_frame = median(r[0] for r in bare_starts)
    app_memory = median(r[2] for r in app_starts)
    bare_memory = median(r[2] for r in bare_starts)
    print("\n%s: start-up, median of %d cold starts each" % (platform, runs))
    print("  %-22s first frame %7s ms (%s .. %s)   kernel connected %7s ms   anonymous memory %6s MB" % (
        "app", text(app_frame), text(min(r[0] for r in app_starts)), text(max(r[0] for r in app_starts)),
        text(median(r[1] for r in app_starts)), text(app_memory)))
    print("  %-22s first frame %7s ms (%s .. %s)   %33s anonymous memory %6s MB" % (
        "bare Controls window", text(bare_frame), text(min(r[0] for r in bare_starts)),
        text(max(r[0] for r in bare_starts)), "", text(bare_memory)))
    ratio = app_frame / bare_frame if app_frame and bare_frame else None
    print("  first frame, app over bare window: %s" % text(ratio, "%.2f"))
    print("%s: the app's anonymous memory along the road, median of %d runs (MB; bare window %s)" % (
        platform, road_runs, text(bare_memory)))
    for stage in ROAD_STAGES:
        figure = median(r.get(stage) for r in roads)
        over = figure - bare_memory if figure is not None and bare_memory is not None else None
        print("  %-16s %6s   (bare window + %s)" % (stage, text(figure), text(over)))
    full = median(r.get("full interface") for r in roads)
    over = full - bare_memory if full is not None and bare_memory is not None else None
    goal_line("%s_first_frame_ms" % platform, app_frame, "<=", GOAL_FIRST_FRAME_MS)
    goal_line("%s_first_frame_over_bare_window_x" % platform, ratio, "<=", GOAL_FIRST_FRAME_RATIO)
    goal_line("%s_started_anonymous_memory_mb" % platform, app_memory, "<=", GOAL_STARTED_MEMORY_MB)
    goal_line("%s_full_interface_anonymous_memory_over_bare_window_mb" % platform, over, "<=",
              GOAL_EXTRA_MEMORY_MB)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--account-fake", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--road-runs", type=int, default=3)
    parser.add_argument("--platforms", default="offscreen,xcb")
    options = parser.parse_args()
    app = os.path.join(options.bin, "quenzit")
    baseline = os.path.join(options.bin, "startup_baseline_window")
    platforms = options.platforms.split(",")
    if "xcb" in platforms and not os.environ.get("DISPLAY"):
        print("no display: the OpenGL (xcb) figures are left out")
        platforms.remove("xcb")

    account, account_env = start_account_fake(options.account_fake)
    try:
        for platform in platforms:
            measure_platform(platform, app, baseline, account_env, options.runs, options.road_runs)
    finally:
        stop(account)


if __name__ == "__main__":
    main()
