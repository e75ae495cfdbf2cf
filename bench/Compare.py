#!/usr/bin/env python3
"""The comparison that ends `make bench`: this project's native build, a plain
SDL2 program that draws the same kind of frame (sdl_frame), and the Windows
build under Wine, side by side in one table. Every figure is the median of
several rounds of this one run, the columns taking turns within a round so
that the machine's moods fall on all of them alike. Figures are printed,
never judged: nothing here fails on a figure.

    bench/Compare.py <native build> [<windows build>]

Run on an X display that no window manager holds (make bench runs this in
xvfb-run); openbox is started for the windows that are measured and ended
after. Without Wine, or without the Windows build's programs, the Wine column
is left out and the table says why. The Windows programs run through
tests/windows/WineRun.sh in the Windows build's prefix, which it makes if
there is none.

Settings, for a quicker look: QUORVEL_BENCH_ROUNDS (3), QUORVEL_BENCH_SECONDS
(10, each processor-time measurement) and QUORVEL_BENCH_SETTLE (2, the
seconds a window runs before it is measured).
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WINE_RUN = os.path.join(ROOT, "tests", "windows", "WineRun.sh")
HANDS = os.path.join(ROOT, "game", "resources", "JANKEN.bmp")
TICKS = os.sysconf("SC_CLK_TCK")
NATIVE, SDL, WINE = "native", "sdl", "wine"


class Failure(Exception):
    """A program that did not run as the measurement needs; the message says how."""


def setting(name, default, least):
    text = os.environ.get(name, str(default))
    if not text.isdigit() or int(text) < least:
        sys.exit("Compare: %s=%s is not a whole number of at least %d" % (name, text, least))
    return int(text)


ROUNDS = setting("QUORVEL_BENCH_ROUNDS", 3, 1)
SECONDS = setting("QUORVEL_BENCH_SECONDS", 10, 1)
SETTLE = setting("QUORVEL_BENCH_SETTLE", 2, 0)


def say(text):
    print("Compare: " + text, flush=True)


def environment(extra=None, drop=()):
    env = {key: value for key, value in os.environ.items() if key not in drop}
    env.update(extra or {})
    return env


def spawn(command, env, cwd=None, out=subprocess.DEVNULL, err=subprocess.DEVNULL):
    """Starts a program; the real-time clock's reading just before the spawn
    goes with it, for the program to measure its start from (bench/LaunchTime.h)."""
    env = dict(env)
    env["QUORVEL_BENCH_LAUNCH_NS"] = str(time.time_ns())
    return subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err)


def run(name, command, env, timeout=180):
    """Runs a program to its end and returns its output. The output goes through
    files: Wine's background processes would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = spawn(command, env, out=out, err=err)
        try:
            status = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure("%s did not end within %d s" % (name, timeout))
        out.seek(0)
        err.seek(0)
        text = out.read().decode(errors="replace")
        errors = err.read().decode(errors="replace").strip()
    if status != 0:
        last = errors.splitlines()[-1] if errors else "no error output"
        raise Failure("%s ended with status %d (%s)" % (name, status, last))
    return text


def find(pattern, text, name):
    match = re.search(pattern, text)
    if match is None:
        raise Failure("%s printed no figure for /%s/: %r" % (name, pattern, text.strip()[-300:]))
    return [float(group) for group in match.groups()]


def proc_read(pid, name):
    with open("/proc/%d/%s" % (pid, name), "rb") as file:
        return file.read()


def cpu_ticks(pid):
    """User and system time of a process, all its threads, in clock ticks."""
    fields = proc_read(pid, "stat").decode().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def peak_kib(pid):
    for line in proc_read(pid, "status").decode().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    raise Failure("/proc/%d/status has no VmHWM" % pid)


def processes():
    """Every process that can be read: pid, parent, command line and environment."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        try:
            command = proc_read(pid, "cmdline").split(b"\0")
            env = proc_read(pid, "environ").split(b"\0")
            parent = int(proc_read(pid, "stat").decode().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        found.append((pid, parent, [part.decode(errors="replace") for part in command if part], env))
    return found


def x_server_pid():
    """The Xvfb that serves this display: the one whose arguments name it."""
    display = os.environ.get("DISPLAY", "")
    number = display.split(":")[-1].split(".")[0] if ":" in display else ""
    for pid, _, command, _ in processes():
        if command and os.path.basename(command[0]) == "Xvfb" and ":" + number in command[1:]:
            return pid
    return None


def xdotool(*arguments, timeout=30):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure("xdotool %s failed: %s" % (" ".join(arguments), result.stderr.strip()))
    return result.stdout.split()


def window_named(name):
    try:
        return xdotool("search", "--sync", "--name", "^%s$" % name)[0]
    except subprocess.TimeoutExpired:
        raise Failure("no window titled %s within 30 s" % name)


def activate(window, what):
    xdotool("windowactivate", "--sync", window)
    active = xdotool("getactivewindow")
    if active != [window]:
        raise Failure("%s did not take the focus" % what)


class CWine:
    """The Windows build's programs under Wine, through WineRun.sh in the build's prefix."""

    def __init__(self, build):
        self.m_bin = os.path.join(build, "bin")
        self.m_root = os.path.join(build, "wine")
        self.m_prefix = os.path.join(os.path.abspath(self.m_root), "prefix")
        self.m_why = None
        if shutil.which("wine") is None:
            self.m_why = "Wine is not installed here"
        else:
            for program in ("scene_bench.exe", "pacing_bench.exe", "clock_bench.exe", "vandrel.exe"):
                if not os.path.isfile(os.path.join(self.m_bin, program)):
                    self.m_why = "the Windows build has no %s (make windows builds it)" % program
                    break

    def command(self, program, *arguments):
        return ["bash", WINE_RUN, self.m_root, os.path.join(self.m_bin, program), *arguments]

    def server(self, *arguments):
        subprocess.run(["wineserver", *arguments], env=environment({"WINEPREFIX": self.m_prefix}),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

    def end_server(self):
        """Ends this prefix's Wine server and every program it serves, and waits for them."""
        self.server("-k")
        self.server("-w")

    def processes(self):
        mark = ("WINEPREFIX=" + self.m_prefix).encode()
        return [(pid, parent, command) for pid, parent, command, env in processes() if mark in env]

    def server_pid(self):
        for pid, _, command in self.processes():
            if command and os.path.basename(command[0]).startswith("wineserver"):
                return pid
        raise Failure("no Wine server runs for %s" % self.m_prefix)

    def program_pid(self, program):
        """The process that runs a Windows program: Wine names it by the program's path."""
        for pid, _, command in self.processes():
            if command and re.split(r"[\\/]", command[0])[-1].lower() == program:
                return pid
        raise Failure("no process of %s under Wine" % program)

    def run(self, name, program, *arguments):
        """Runs a program under Wine; a start that hangs, as Wine's now and then
        does, is tried once more on a fresh server."""
        try:
            return run(name, self.command(program, *arguments), environment(), timeout=120)
        except Failure as failure:
            say("%s; trying once more" % failure)
            self.end_server()
            return run(name, self.command(program, *arguments), environment(), timeout=120)


class CFigures:
    """The figures of every round, by row and column."""

    def __init__(self):
        self.m_values = {}
        self.m_failures = {}

    def add(self, row, column, value):
        self.m_values.setdefault((row, column), []).append(value)

    def fail(self, row, column, why):
        self.m_failures.setdefault((row, column), why)

    def median(self, row, column):
        values = self.m_values.get((row, column))
        return statistics.median(values) if values else None

    def failed(self, row, column):
        return self.m_failures.get((row, column))


class CComparison:
    def __init__(self, native_build, windows_build):
        self.m_bin = os.path.join(native_build, "bin")
        self.m_wine = CWine(windows_build) if windows_build else None
        self.m_figures = CFigures()
        self.m_xclose = os.path.join(self.m_bin, "xclose")
        self.m_x_server = x_server_pid()
        self.m_work = tempfile.mkdtemp(prefix="quorvel-compare-")

    def native(self, program):
        return os.path.join(self.m_bin, program)

    def wine_ready(self):
        return self.m_wine is not None and self.m_wine.m_why is None

    def measure(self, rows, column, action):
        """Runs one measurement; a failure marks its rows and the rest goes on."""
        try:
            action()
        except (Failure, OSError, subprocess.SubprocessError) as failure:
            say("%s: %s" % (column, failure))
            for row in rows:
                self.m_figures.fail(row, column, str(failure))

    def scenes(self):
        figures = self.m_figures
        pattern = (r"mean frame: title ([\d.]+) us, ranking view ([\d.]+) us, match \(whole, all bouts timed out\) "
                   r"([\d.]+) us")
        launch = r"first frame ([\d.]+) ms after the launch"

        def native_windowed():
            text = run("scene_bench", [self.native("scene_bench")], environment(drop=["QUORVEL_BACKEND"]))
            for scene, value in zip(("title", "view", "match"), find(pattern, text, "scene_bench")):
                figures.add("frame " + scene, NATIVE, value)
            figures.add("start", NATIVE, find(launch, text, "scene_bench")[0])

        def native_headless():
            text = run("scene_bench", [self.native("scene_bench")], environment({"QUORVEL_BACKEND": "headless"}))
            for scene, value in zip(("title", "view", "match"), find(pattern, text, "scene_bench")):
                figures.add("headless " + scene, NATIVE, value)

        def sdl():
            text = run("sdl_frame", [self.native("sdl_frame"), HANDS, "unpaced", "600"], environment())
            frame = find(r"mean frame ([\d.]+) us", text, "sdl_frame")[0]
            for scene in ("title", "view", "match"):
                figures.add("frame " + scene, SDL, frame)
            figures.add("start", SDL, find(launch, text, "sdl_frame")[0])

        def wine():
            # From a Wine server that is not running, as a first launch finds it.
            self.m_wine.end_server()
            text = self.m_wine.run("scene_bench.exe", "scene_bench.exe")
            for scene, value in zip(("title", "view", "match"), find(pattern, text, "scene_bench.exe")):
                figures.add("frame " + scene, WINE, value)
            figures.add("start", WINE, find(launch, text, "scene_bench.exe")[0])
            # Again with the server and Wine's own services already running, as a later launch finds them.
            self.m_wine.server("-p")
            self.m_wine.run("a Wine start", "scene_bench.exe")
            text = self.m_wine.run("scene_bench.exe", "scene_bench.exe")
            figures.add("start warm", WINE, find(launch, text, "scene_bench.exe")[0])
            self.m_wine.end_server()

        frame_rows = ["frame title", "frame view", "frame match", "start"]
        self.measure(frame_rows, NATIVE, native_windowed)
        self.measure(["headless title", "headless view", "headless match"], NATIVE, native_headless)
        self.measure(frame_rows, SDL, sdl)
        if self.wine_ready():
            self.measure(frame_rows + ["start warm"], WINE, wine)

    def pacing(self):
        figures = self.m_figures
        pattern = r"sd ([\d.]+) ms, min [\d.]+ ms, max ([\d.]+) ms"

        def record(column, text, name):
            sd, worst = find(pattern, text, name)
            figures.add("pacing sd", column, sd)
            figures.add("pacing worst", column, worst)

        rows = ["pacing sd", "pacing worst"]
        self.measure(rows, NATIVE, lambda: record(NATIVE, run("pacing_bench", [self.native("pacing_bench")],
                                                              environment(drop=["QUORVEL_BACKEND"])), "pacing_bench"))
        # 601 frames: the first interval, from before the first frame, is left out.
        self.measure(rows, SDL, lambda: record(SDL, run("sdl_frame", [self.native("sdl_frame"), HANDS, "paced", "601"],
                                                        environment()), "sdl_frame"))
        if self.wine_ready():
            self.measure(rows, WINE, lambda: record(WINE, self.m_wine.run("pacing_bench.exe", "pacing_bench.exe"),
                                                    "pacing_bench.exe"))

    def clock(self):
        figures = self.m_figures
        patterns = {
            "clock tight": r"reads until the millisecond changes: .*cpu ([\d.]+) %",
            "clock 50": r"50 us of work between reads: .*the loop takes ([\d.]+) times",
            "clock 10": r"10 us of work between reads: .*the loop takes ([\d.]+) times",
            "clock pair": r"two reads in a row: .*the second read takes median ([\d.]+) us",
        }

        def record(column, text, name):
            for row, pattern in patterns.items():
                figures.add(row, column, find(pattern, text, name)[0])

        self.measure(patterns, NATIVE, lambda: record(NATIVE, run("clock_bench", [self.native("clock_bench")],
                                                                  environment(drop=["QUORVEL_BACKEND"])), "clock_bench"))
        if self.wine_ready():
            self.measure(patterns, WINE, lambda: record(WINE, self.m_wine.run("clock_bench.exe", "clock_bench.exe"),
                                                        "clock_bench.exe"))

    def processor(self, column, command, window_name, find_pids, end):
        """A windowed program at 60 frames a second: its processor time with the
        focus and without it, the X server's meanwhile, and its peak memory."""
        figures = self.m_figures
        work = tempfile.mkdtemp(dir=self.m_work)
        process = spawn(command, environment(drop=["QUORVEL_BACKEND"]), cwd=work)
        other = None
        window = None
        try:
            window = window_named(window_name)
            activate(window, window_name)
            pids = find_pids(process)
            time.sleep(SETTLE)
            for state in ("focused", "unfocused"):
                if state == "unfocused":
                    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another window"],
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    other_window = xdotool("search", "--sync", "--onlyvisible", "--class", "Xmessage")[0]
                    activate(other_window, "the other window")
                    time.sleep(SETTLE)
                watched = [pid for pid in pids + [self.m_x_server] if pid is not None]
                before = {pid: cpu_ticks(pid) for pid in watched}
                start = time.monotonic()
                time.sleep(SECONDS)
                after = {pid: cpu_ticks(pid) for pid in watched}
                wall = time.monotonic() - start
                share = {pid: 100.0 * (after[pid] - before[pid]) / TICKS / wall for pid in watched}
                figures.add("cpu " + state, column, share[pids[0]])
                if len(pids) > 1:
                    figures.add("cpu %s server" % state, column, share[pids[1]])
                if self.m_x_server is not None:
                    figures.add("xvfb " + state, column, share[self.m_x_server])
            figures.add("memory", column, peak_kib(pids[0]) / 1024.0)
            if len(pids) > 1:
                figures.add("memory server", column, peak_kib(pids[1]) / 1024.0)
        finally:
            if other is not None:
                other.terminate()
                other.wait()
            if window is not None:
                subprocess.run([self.m_xclose, window], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                end(process)
                process.wait()

    def processors(self):
        rows = ["cpu focused", "cpu unfocused", "xvfb focused", "xvfb unfocused", "memory"]

        def kill(process):
            process.kill()

        self.measure(rows, NATIVE, lambda: self.processor(NATIVE, [self.native("vandrel")], "VANDREL",
                                                          lambda process: [process.pid], kill))
        self.measure(rows, SDL, lambda: self.processor(SDL, [self.native("sdl_frame"), HANDS, "paced"],
                                                       "SDL FRAME BENCH", lambda process: [process.pid], kill))
        if self.wine_ready():
            wine = self.m_wine

            def wine_pids(_):
                return [wine.program_pid("vandrel.exe"), wine.server_pid()]

            def wine_end(_):
                wine.end_server()

            self.measure(rows, WINE, lambda: self.processor(WINE, wine.command("vandrel.exe"), "VANDREL",
                                                            wine_pids, wine_end))

    def sprites(self):
        """The sprite benchmark: sprite_bench on the framework beside sdl_sprites in plain SDL2,
        headless (SDL: its dummy driver) and windowed on Xvfb."""
        figures = self.m_figures
        per_sprite = r"per sprite ([\d.]+) ns wall, ([\d.]+) ns cpu"
        largest = r"largest at 60 fps: (\d+) sprites"

        def record(column, prefix, text, name, windowed):
            wall, cpu = find(per_sprite, text, name)
            figures.add(prefix + "sprite wall", column, wall)
            figures.add(prefix + "sprite cpu", column, cpu)
            figures.add(prefix + "sprites 60", column, find(largest, text, name)[0])
            if windowed:
                figures.add("sprite start", column, find(r"first frame ([\d.]+) ms after the launch", text, name)[0])
                figures.add("sprite memory", column, find(r"peak memory (\d+) KiB", text, name)[0] / 1024.0)

        def native(windowed):
            env = environment(drop=["QUORVEL_BACKEND"]) if windowed else environment({"QUORVEL_BACKEND": "headless"})
            record(NATIVE, "" if windowed else "headless ", run("sprite_bench", [self.native("sprite_bench")], env),
                   "sprite_bench", windowed)

        def sdl(windowed):
            env = environment() if windowed else environment({"SDL_VIDEODRIVER": "dummy"})
            record(SDL, "" if windowed else "headless ", run("sdl_sprites", [self.native("sdl_sprites"), HANDS], env),
                   "sdl_sprites", windowed)

        windowed_rows = ["sprite wall", "sprite cpu", "sprites 60", "sprite start", "sprite memory"]
        headless_rows = ["headless sprite wall", "headless sprite cpu", "headless sprites 60"]
        self.measure(windowed_rows, NATIVE, lambda: native(True))
        self.measure(windowed_rows, SDL, lambda: sdl(True))
        self.measure(headless_rows, NATIVE, lambda: native(False))
        self.measure(headless_rows, SDL, lambda: sdl(False))

    def fill(self):
        """The object list at 100,000 objects, world_bench's own medians: the fill by ascending
        appends, the fill at random priorities and the removal in random order, in seconds, and
        the pass, in ns per object; None for a figure that failed."""
        wanted_names = {"BM_FillAscending/100000/manual_time": "ascending", "BM_FillRandom/100000/manual_time": "random",
                        "BM_RemoveRandom/100000/manual_time": "removal", "BM_FramePass/100000": "pass"}
        found = dict.fromkeys(wanted_names.values())
        try:
            text = run("world_bench", [self.native("world_bench"),
                                       "--benchmark_filter=^BM_(FillAscending|FillRandom|RemoveRandom|FramePass)/100000",
                                       "--benchmark_repetitions=%d" % ROUNDS, "--benchmark_format=json"],
                       environment({"QUORVEL_BACKEND": "headless"}), timeout=600)
            # One repetition has no aggregates, only its own run.
            wanted = ("iteration", None) if ROUNDS == 1 else ("aggregate", "median")
            for benchmark in json.loads(text)["benchmarks"]:
                if (benchmark.get("run_type"), benchmark.get("aggregate_name")) != wanted:
                    continue
                name = wanted_names.get(benchmark.get("run_name"))
                if name is None:
                    continue
                scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[benchmark["time_unit"]]
                found[name] = benchmark["real_time"] * scale
            if found["pass"] is not None:
                found["pass"] *= 1e9 / 100000
        except (Failure, OSError, ValueError, KeyError) as failure:
            say("world_bench: %s" % failure)
        return found

    def run_all(self):
        openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
                if "window id" in check.stdout:
                    break
                time.sleep(0.1)
            else:
                sys.exit("Compare: openbox did not start")
            if self.wine_ready():
                # The prefix is made, if it has to be, before anything is measured.
                run("WineRun.sh", ["bash", WINE_RUN, self.m_wine.m_root], environment(), timeout=300)
            for number in range(1, ROUNDS + 1):
                say("round %d of %d: frames and start-up" % (number, ROUNDS))
                self.scenes()
                say("round %d of %d: the clock" % (number, ROUNDS))
                self.clock()
                say("round %d of %d: pacing over 600 frames" % (number, ROUNDS))
                self.pacing()
                say("round %d of %d: processor time, %d s focused and %d s unfocused" %
                    (number, ROUNDS, SECONDS, SECONDS))
                self.processors()
                say("round %d of %d: the sprite benchmark" % (number, ROUNDS))
                self.sprites()
        finally:
            openbox.terminate()
            openbox.wait()
            # Nothing of this run stays behind in the prefix.
            if self.wine_ready():
                self.m_wine.end_server()
        say("the object list at 100,000 objects, %d times" % ROUNDS)
        seconds = self.fill()
        shutil.rmtree(self.m_work, ignore_errors=True)
        return seconds

    def cell(self, row, column, unit, digits):
        value = self.m_figures.median(row, column)
        if value is None:
            return "failed" if self.m_figures.failed(row, column) else "—"
        return "%.*f%s%s" % (digits, value, "" if unit in ("×", "") else " ", unit)

    def print_table(self, fill_seconds):
        """Prints the fill figure and the table; false when some figure could not be measured."""
        figures = self.m_figures
        wine = self.wine_ready()
        print()
        print("The object list at 100,000 objects, medians of %d:" % ROUNDS)
        for key, text, scale, unit in (("ascending", "filled by ascending appends", 1e3, "ms"),
                                       ("random", "filled by appends at random priorities", 1e3, "ms"),
                                       ("removal", "emptied by removals in random order", 1e3, "ms"),
                                       ("pass", "one frame pass, per object", 1.0, "ns")):
            value = fill_seconds[key]
            print("  %-40s %s" % (text, "failed" if value is None else "%.1f %s" % (value * scale, unit)))
        print()
        title = "Side by side, medians of %d rounds" % ROUNDS
        print(title)
        print("=" * len(title))

        def ratio(top, bottom):
            if top is None or bottom is None or bottom == 0:
                return "—"
            return "%.2f×" % (top / bottom)

        def second_figure(row):
            """Wine's second figure in a cell: the server's share, or the warm start."""
            value = figures.median(row, WINE)
            if value is None:
                return ""
            if row.startswith("cpu"):
                return " + %.1f %%" % value
            if row.startswith("memory"):
                return " + %.1f MiB" % value
            return " (warm %.0f ms)" % value

        # Each line: a heading alone, or a label with its cells.
        lines = []

        def add(label, row, unit, digits, sdl_row=True, wine_row=True, second=None):
            mine = figures.median(row, NATIVE)
            cells = [label, self.cell(row, NATIVE, unit, digits), "—", "—", "—", "—"]
            if sdl_row:
                cells[2] = self.cell(row, SDL, unit, digits)
                cells[4] = ratio(mine, figures.median(row, SDL))
            if wine_row:
                cells[3] = self.cell(row, WINE, unit, digits)
                theirs = figures.median(row, WINE)
                if second is not None:
                    cells[3] += second_figure(second)
                    # What Wine's server does for the program is the program's cost too.
                    if second.endswith("server") and theirs is not None:
                        theirs += figures.median(second, WINE) or 0
                cells[5] = ratio(theirs, mine)
            lines.append(cells)

        def heading(text):
            lines.append([text])

        heading("Frame work, unpaced: the mean frame of each scene (SDL2: its one frame)")
        add("  title, windowed on Xvfb", "frame title", "µs", 0)
        add("  ranking view, windowed on Xvfb", "frame view", "µs", 0)
        add("  match, windowed on Xvfb", "frame match", "µs", 0)
        add("  title, headless", "headless title", "µs", 0, sdl_row=False, wine_row=False)
        add("  ranking view, headless", "headless view", "µs", 0, sdl_row=False, wine_row=False)
        add("  match, headless", "headless match", "µs", 0, sdl_row=False, wine_row=False)
        heading("CPU of one core, windowed on Xvfb at 60 fps, %d s after %d s (Wine: program + wineserver)" %
                (SECONDS, SETTLE))
        add("  focused", "cpu focused", "%", 1, second="cpu focused server")
        add("  unfocused (another window has the focus)", "cpu unfocused", "%", 1, second="cpu unfocused server")
        add("  Xvfb meanwhile, focused", "xvfb focused", "%", 1)
        add("  Xvfb meanwhile, unfocused", "xvfb unfocused", "%", 1)
        heading("Pacing over 600 frames at 60 fps")
        add("  standard deviation of the intervals", "pacing sd", "ms", 3)
        add("  worst interval", "pacing worst", "ms", 3)
        heading("Start to first frame on screen")
        add("  from the spawn (Wine: its server not running)", "start", "ms", 1, second="start warm")
        heading("Peak resident memory (VmHWM) in the CPU runs")
        add("  the program (Wine: + wineserver)", "memory", "MiB", 1, second="memory server")
        heading("Sprite benchmark: keyed 24×24 sprites bouncing on 320×240, shown 2× (SDL2: SDL_BlitSurface)")
        add("  per sprite of 10,000, windowed on Xvfb: wall", "sprite wall", "ns", 1, wine_row=False)
        add("  per sprite of 10,000, windowed on Xvfb: CPU", "sprite cpu", "ns", 1, wine_row=False)
        add("  per sprite of 10,000, headless: wall", "headless sprite wall", "ns", 1, wine_row=False)
        add("  per sprite of 10,000, headless: CPU", "headless sprite cpu", "ns", 1, wine_row=False)
        add("  most sprites at 60 fps, windowed on Xvfb", "sprites 60", "", 0, wine_row=False)
        add("  most sprites at 60 fps, headless", "headless sprites 60", "", 0, wine_row=False)
        add("  first frame of 10,000 from the spawn, windowed", "sprite start", "ms", 1, wine_row=False)
        add("  peak resident memory, windowed", "sprite memory", "MiB", 1, wine_row=False)
        heading("timeGetTime on the windowed backend's clock (Wine: Wine's)")
        add("  reading until the millisecond changes: CPU", "clock tight", "%", 1, sdl_row=False)
        add("  50 µs of work between reads: time against the work alone", "clock 50", "×", 2, sdl_row=False)
        add("  10 µs of work between reads: time against the work alone", "clock 10", "×", 2, sdl_row=False)
        add("  a read right after another: the second's median", "clock pair", "µs", 1, sdl_row=False)

        header = ["", "this project", "plain SDL2", "Windows build, Wine", "ours/SDL2", "Wine/ours"]
        shown = [0, 1, 2, 3, 4, 5] if wine else [0, 1, 2, 4]
        rows = [line for line in lines if len(line) > 1]
        widths = {column: max(len(line[column]) for line in rows + [header]) for column in shown}

        def format_line(line):
            text = line[0].ljust(widths[0])
            for column in shown[1:]:
                text += "  " + line[column].rjust(widths[column])
            return text

        print(format_line(header))
        print("-" * len(format_line(header)))
        for line in lines:
            print(line[0] if len(line) == 1 else format_line(line))

        print()
        print("this project: scene_bench (frames, start), vandrel on its title screen (CPU, memory), pacing_bench,")
        print("  clock_bench. Plain SDL2: sdl_frame, fills and six keyed 24×24 hands on 320×240, SDL_BlitScaled")
        print("  to 640×480, no text; its pacing is SDL_Delay's while it draws; pacing_bench's frames draw nothing.")
        print("Start: the harness reads the real-time clock just before it spawns the program and hands the")
        print("  reading over in QUORVEL_BENCH_LAUNCH_NS; the program reads the clock when its first frame has")
        print("  been presented. Under Wine the spawn is WineRun.sh's, whose own milliseconds of shell count too.")
        print("CPU and memory from /proc/<pid>/stat and /proc/<pid>/status; unfocused: an xmessage window took")
        print("  the focus under openbox. Ratios compare the medians; Wine's CPU and memory include wineserver.")
        if not wine:
            why = self.m_wine.m_why if self.m_wine is not None else "no Windows build was given"
            print("No Wine column: %s." % why)
        failures = sorted(set(figures.m_failures.values()))
        for why in failures:
            print("failed: " + why)
        return not failures


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: Compare.py <native build> [<windows build>]")
    if "DISPLAY" not in os.environ:
        sys.exit("Compare: no X display; run it in xvfb-run as make bench does")
    comparison = CComparison(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None)
    fill_seconds = comparison.run_all()
    if not comparison.print_table(fill_seconds) or None in fill_seconds.values():
        sys.exit(1)


if __name__ == "__main__":
    main()
