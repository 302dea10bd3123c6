#!/usr/bin/python3
"""GUI benchmarks of the real Capzelt.exe under Wine in a private Xvfb (run by hand; no test).

    /usr/bin/python3 tests/gui/bench_gui.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe \\
        --grab-bench build/win64/tests/gui/grab_bench.exe \\
        --show-floor build/win64/tests/gui/show_floor.exe [--runs 10] [--overlay-runs 10] \\
        [--sizes 1280x800,1920x1080] [--overlay-sizes 1920x1080,3840x2160] [--json FILE]
        [--two-monitors 1920x1080,3840x2160] [--pick-window] [--windows 50]

Hot key to file: for each screen size, with showpic's test picture over the screen, Capzelt is
started and PrintScreen pressed in --runs rounds (after --warmup untimed ones) of one capture per
picture format (PicFormat 0, 1, 2, written to Capzelt.ini before each capture; the program reads
it at every capture; the order turns from round to round), one capture at a time. Each time is taken
from just before the key goes to the X server (XTEST, through libXtst) until the new file has its
final size (the first moment the folder showed that size; the file is then seen to hold still for
150 ms and to decode with PIL). Nothing is subtracted: the X server, Wine's key path, the grab,
the encoding and the writing are all in. grab_bench.exe runs in the same desktop, on the
same picture, once per round, for the grab alone and each writer's in-memory encoding; the ratio
is median hot key to file / (median grab + median encode), and beside it the median over the
rounds of each round's own ratio. The key path alone is timed too, before Capzelt starts: from
sending PrintScreen until showpic, holding PrintScreen as its hot key, has logged it.

Region overlay open time: for each size, the time from just before the region shortcut
(Ctrl+Alt+X) goes to the X server until three small areas of the screen (32x32, in three corners'
quarters, away from the pointer's cross-hair) show the frozen picture darkened by 64 per channel,
read with XGetImage through libX11 (ctypes). The overlay is closed with Esc between runs. In the
same rounds, timed the same way: the overlay with its magnifier turned off (Magnifier=0 in
[Region], written before each of the program's overlays; the growth with it on is printed), and
with --pick-window the overlay listing the windows for picking one (PickWindow=1; the growth
over PickWindow=0 is printed; --windows N opens N small windows beneath the picture, which the
list holds); show_floor.exe's show floor (a prepared darkened screen picture
shown in a new topmost window on its hot key), its replay of the overlay's steps (grab, darken,
new window), whose log gives the time of each step on the same clock, and its show in a window
kept hidden between shows; and grab_bench.exe for the grab alone. The ratio is the median overlay
time / (median grab + median show floor). The resident memory (heap and shared) of Capzelt and
of show_floor is read, idle, before the first round and after each. Each of the program's
overlays comes right after one of show_floor's windows (or grab_bench), and they trade those
places from round to round: under Wine the first overlay after another program's window takes
a few ms longer, whatever its settings.

With --two-monitors, both parts run once, on two monitors instead (tests/gui/multimon-x.sh: the
second left of the primary, Wine without a virtual desktop, a window of the test picture over
each monitor) with Capzelt capturing every monitor (Monitors=2): PrintScreen writes, and the
overlay shows, the whole virtual screen, and grab_bench and show_floor work on the same.

The poll loops run back to back with a 1 ms sleep; the period each loop actually achieved is
printed with the figures (it is the granularity of the times).
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

EXE_NAME = h.CapzeltFolder.EXE_NAME
FORMATS = ((0, "jpg", "jpeg"), (1, "bmp", "bmp"), (2, "png", "png"))
POLL_SLEEP = 0.001
STABLE_FOR = 0.150   # a file whose size held this long (and decodes) is finished
WAIT_LIMIT = 30      # seconds for any one capture or overlay
DARKENING = 64
STEPS = ("hotkey", "grabbed", "darkened", "created", "shown", "drawn", "painted")  # show_floor's


def now():
    """Seconds of CLOCK_MONOTONIC_RAW: the clock Wine's QueryPerformanceCounter reads, so that
    show_floor's log and the times taken here share one origin."""
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def median(values):
    return statistics.median(values) if values else float("nan")


class PollClock:
    """Counts the polls of a loop, for the granularity of its times."""

    def __init__(self):
        self.periods = []

    def add(self, elapsed, polls):
        if polls > 1:
            self.periods.append(elapsed / (polls - 1))

    def period_ms(self):
        return median(self.periods) * 1000


# --- X screen reads through libX11 -------------------------------------------------------------

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XScreen:
    """Small reads of the root window (RGB bytes of a rectangle, in about a millisecond) and
    keys sent through the XTEST extension, with no program to start first."""

    KEYSYMS = {"ctrl": 0xFFE3, "alt": 0xFFE9, "Print": 0xFF61, "k": 0x6B, "r": 0x72, "s": 0x73,
               "x": 0x78}

    ZPixmap = 2

    def __init__(self, display):
        lib = ctypes.util.find_library("X11") or "libX11.so.6"
        self.x = ctypes.CDLL(lib)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open X display {display}")
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]

    def key(self, keys):
        """Presses keys like "ctrl+alt+x" (in order, released in reverse); returns the time
        just before the first press went out."""
        codes = [self.x.XKeysymToKeycode(self.dpy, self.KEYSYMS[k]) for k in keys.split("+")]
        if 0 in codes:
            raise RuntimeError(f"no key code for {keys}")
        t0 = now()
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.dpy, code, True, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.dpy, code, False, 0)
        self.x.XFlush(self.dpy)
        return t0

    def rgb(self, x, y, w, hgt):
        img = self.x.XGetImage(self.dpy, self.root, x, y, w, hgt, 0xFFFFFFFF, self.ZPixmap)
        if not img:
            raise RuntimeError("XGetImage failed")
        try:
            im = img.contents
            if im.bits_per_pixel != 32 or im.byte_order != 0:
                raise RuntimeError(f"unexpected X image: {im.bits_per_pixel} bpp, byte order "
                                   f"{im.byte_order}")
            raw = ctypes.string_at(im.data, im.bytes_per_line * hgt)
        finally:
            self.x.XDestroyImage(img)
        out = bytearray()
        for row in range(hgt):
            line = raw[row * im.bytes_per_line:row * im.bytes_per_line + w * 4]
            px = bytearray(w * 3)
            px[0::3] = line[2::4]
            px[1::3] = line[1::4]
            px[2::3] = line[0::4]
            out += px
        return bytes(out)

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None


# --- a session per screen size -----------------------------------------------------------------

class Bench:
    def __init__(self, opts, width, height, monitors=None):
        """monitors: (primary, second) sizes as "WxH": two monitors, the second left of the
        primary, and Capzelt capturing every monitor (Monitors=2)."""
        self.opts = opts
        self.monitors = monitors
        if monitors:
            self.s = h.WineSession(multimon="left", multimon_sizes=monitors)
        else:
            self.s = h.WineSession(width=width, height=height, desktop="capzelt-bench")
        self.window = None  # with two monitors: a Wine window to send the keys to
        self.app = None
        self.helper = None
        self.shown = False

    def __enter__(self):
        self.s.__enter__()
        try:
            self.x = XScreen(self.s.env["DISPLAY"])
        except BaseException:
            self.s.__exit__(*sys.exc_info())
            raise
        self.app = h.CapzeltFolder(self.s, self.opts.exe)
        self.helper = h.Helper(self.s, self.opts.showpic)
        return self

    def __exit__(self, *exc):
        self.x.close()
        return self.s.__exit__(*exc)

    def show_picture(self):
        """The test picture over the screen: one window over the screen, or with two monitors
        a window of it over each monitor (with no virtual desktop, no program covers them all)."""
        if self.shown:
            return
        if not self.monitors:
            self.helper.show_fullscreen(60, more_windows=self.opts.windows)
            shown = len(self.helper.top_windows("ShowPicWindow"))
            if shown != self.opts.windows + 1:
                raise RuntimeError(f"{shown} of showpic's windows show, not "
                                   f"{self.opts.windows + 1}")
        else:
            for i, m in enumerate(self.s.monitors):
                self.helper.show_window(m[0], m[1], m[2] - m[0], m[3] - m[1], title=f"mon{i}",
                                        timeout=60)
            self.window = self.s.wait_window(name="^mon0$")
        self.shown = True

    def focus_window(self):
        return self.window if self.monitors else self.s.desktop_window()

    def write_settings(self, save):
        self.app.write_settings(save=save, capture={"Monitors": 2} if self.monitors else None)

    def start(self):
        """The test picture over the screen (unless it shows already), then Capzelt, idle."""
        self.show_picture()
        if self.monitors:
            self.write_settings({})
        self.proc = self.app.start()
        self.helper.wait_idle(EXE_NAME, 60)
        if not self.proc.alive():
            raise RuntimeError(f"Capzelt ended at start with code {self.proc.returncode}")
        self.desktop = self.focus_window()
        self.s.park_pointer()

    def settle(self):
        """Between two measurements: the program idle again, then a short rest."""
        self.helper.wait_idle(EXE_NAME, 60)
        time.sleep(0.4)

    def send_keys(self, keys):
        """Sends keys to the focused desktop; returns the time just before the first press."""
        self.s.focus(self.desktop)
        return self.x.key(keys)

    # -- grab_bench.exe --

    def grab_bench(self, tries=3):
        """grab_bench.exe's figures; a run that fails (it did once under heavy load, with no
        output) is tried again, up to `tries` runs."""
        for attempt in range(tries):
            done = subprocess.run([h.WINE64, self.opts.grab_bench],
                                  cwd=os.path.dirname(self.opts.grab_bench), env=self.s.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=600)
            out = done.stdout.decode("utf-8", "replace")
            if done.returncode == 0:
                break
            print(f"grab_bench.exe ended with code {done.returncode}: {out!r} "
                  f"{done.stderr.decode('utf-8', 'replace')[-500:]!r}", file=sys.stderr)
        else:
            raise RuntimeError(f"grab_bench.exe failed {tries} times")
        figures = {}
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 2 and parts[0] != "size":
                figures[parts[0]] = float(parts[1])
            elif len(parts) == 2:
                figures["size"] = parts[1]
        expected = f"{self.s.width}x{self.s.height}"
        if figures.get("size") != expected:
            raise RuntimeError(f"grab_bench grabbed {figures.get('size')}, not {expected}")
        return figures

    # -- hot key to file --

    def hotkey_to_file(self, folder, ext, clock):
        """One PrintScreen; seconds from the key to the finished file."""
        known = set(os.listdir(folder)) if os.path.isdir(folder) else set()
        rx = re.compile(h.DATE_NAME + r"(_\d+)?\." + ext)
        t0 = self.send_keys("Print")
        name, size, seen = None, -1, None
        polls = 0
        while True:
            t = now()
            polls += 1
            if t - t0 > WAIT_LIMIT:
                raise RuntimeError(f"no finished .{ext} picture after {WAIT_LIMIT} s")
            if name is None:
                try:
                    for entry in os.scandir(folder):
                        if entry.name not in known and rx.fullmatch(entry.name):
                            name = entry.name
                            break
                except FileNotFoundError:
                    pass
            if name is not None:
                try:
                    current = os.stat(os.path.join(folder, name)).st_size
                except FileNotFoundError:
                    current = -1
                if current != size:
                    size, seen = current, t
                elif size > 0 and t - seen >= STABLE_FOR:
                    clock.add(t - t0, polls)
                    try:
                        with Image.open(os.path.join(folder, name)) as im:
                            im.load()
                            if im.size != (self.s.width, self.s.height):
                                raise RuntimeError(f"{name} is {im.size}")
                    except (OSError, SyntaxError, ValueError):
                        seen = t  # not decodable yet: wait on
                        continue
                    return seen - t0
            time.sleep(POLL_SLEEP)

    def key_path(self, clock):
        """Times from sending PrintScreen to a hot key's arrival in another program (showpic
        holding PrintScreen and appending a line to its log per press), in ms: the part of hot
        key to file that is the X server and Wine, not Capzelt."""
        holder, log = self.helper.hold_printscreen(60)
        self.desktop = self.focus_window()
        times = []
        try:
            for i in range(self.opts.warmup + self.opts.runs):
                before = os.path.getsize(log) if os.path.exists(log) else 0
                t0 = self.send_keys("Print")
                polls = 0
                while True:
                    t = now()
                    polls += 1
                    if t - t0 > WAIT_LIMIT:
                        raise RuntimeError("the holder got no hot key")
                    if os.path.exists(log) and os.path.getsize(log) > before:
                        break
                    time.sleep(POLL_SLEEP)
                clock.add(t - t0, polls)
                if i >= self.opts.warmup:
                    times.append((t - t0) * 1000)
                time.sleep(0.4)
        finally:
            holder.kill()
        h.wait_until(lambda: self.helper.hotkey_free(0, h.VK_SNAPSHOT), 30,
                     "PrintScreen to be free again", interval=0.2)
        return times

    def run_hotkey(self):
        """Rounds of one capture per format (the settings file rewritten before each) and one
        grab_bench run, so that every format and the bench meet the same load."""
        result = {"size": f"{self.s.width}x{self.s.height}", "windows": self.opts.windows,
                  "load_before": os.getloadavg()}
        self.show_picture()
        result["key_path_ms"] = self.key_path(PollClock())
        self.start()
        clock = PollClock()
        times = {writer: [] for _, _, writer in FORMATS}
        benches = []
        paired = {writer: [] for _, _, writer in FORMATS}
        for i in range(self.opts.warmup + self.opts.runs):
            row = {}
            # The order turns each round, so no format is always the first after a rest.
            for fmt, ext, writer in FORMATS[i % 3:] + FORMATS[:i % 3]:
                pics = os.path.join(self.app.folder, f"pics-{ext}")
                self.write_settings({"SavePath": h.win_path(pics), "PicFormat": fmt})
                row[writer] = self.hotkey_to_file(pics, ext, clock) * 1000
                self.settle()
            if i < self.opts.warmup:
                continue
            bench = self.grab_bench()
            benches.append(bench)
            for writer, t in row.items():
                times[writer].append(t)
                paired[writer].append(t / (bench["grab"] + bench[writer]))
            self.settle()
        for writer in times:
            result[writer] = {"hotkey_to_file_ms": times[writer],
                              "paired_ratios": paired[writer]}
        for key in ("grab", "jpeg", "bmp", "png"):
            result[f"{key}_ms"] = median([b[key] for b in benches])
        result["grab_bench_rounds"] = benches
        result["poll_period_ms"] = clock.period_ms()
        result["load_after"] = os.getloadavg()
        return result

    # -- the region overlay --

    def areas(self):
        w, hgt = self.s.width, self.s.height
        return [(w // 8, hgt // 8), (w * 7 // 8 - 32, hgt // 8), (w // 8, hgt * 7 // 8 - 32)]

    def time_darkening(self, keys, exe_name, clock):
        """Sends keys and waits until the three areas show the picture darkened, then closes the
        window that shows it (Esc) and waits until the screen is back; returns the time the
        keys went out and the times (from then, in ms) the first and the last area darkened."""
        xs = self.x
        self.s.park_pointer()  # the cross-hair's lines cross the middle only
        areas = self.areas()
        plain = [xs.rgb(x, y, 32, 32) for x, y in areas]
        dark = [bytes(max(v - DARKENING, 0) for v in a) for a in plain]
        done = [None] * len(areas)
        t0 = self.send_keys(keys)
        polls = 0
        while None in done:
            t = now()
            polls += 1
            if t - t0 > WAIT_LIMIT:
                raise RuntimeError(f"nothing darkened on the screen after {keys}")
            for k, (x, y) in enumerate(areas):
                if done[k] is None and xs.rgb(x, y, 32, 32) == dark[k]:
                    done[k] = (t - t0) * 1000
            time.sleep(POLL_SLEEP)
        clock.add(max(done) / 1000, polls)
        window = h.wait_until(lambda: h.overlay_window(self.s, exe_name), 20,
                              f"the full-screen window of {exe_name}")
        self.s.key("Escape", window=window)
        h.wait_until(lambda: xs.rgb(*areas[0], 32, 32) == plain[0], 20, "the window to close")
        return t0, min(done), max(done)

    def floor_steps(self, log, lines_before, t0):
        """The steps the show floor logged for the press at t0, as ms from t0."""
        def line():
            with open(log) as f:
                lines = f.read().splitlines()
            return lines[lines_before] if len(lines) > lines_before else None
        words = h.wait_until(line, 20, "show_floor's log line").split()
        return {step: float(t) - t0 * 1000 for step, t in zip(words[1::2], words[2::2])}

    def run_overlay(self):
        """Rounds of one overlay (Capzelt), one show floor, one replay of the overlay's steps and
        one show in a kept window (show_floor.exe), then a grab_bench run, so that all meet the
        same load; the resident memory of both programs before the first round and after each,
        all of them idle."""
        result = {"size": f"{self.s.width}x{self.s.height}", "windows": self.opts.windows,
                  "load_before": os.getloadavg()}
        self.show_picture()
        log = os.path.join(self.s.root, "show_floor.log")
        ready = os.path.join(self.s.root, "show_floor.ready")
        floor = self.s.start_program(self.opts.show_floor, "--ready", h.win_path(ready),
                                     "--log", h.win_path(log))
        h.wait_until(lambda: os.path.exists(ready) or not floor.alive(), 60, "show_floor")
        if not floor.alive():
            raise RuntimeError(f"show_floor ended with code {floor.returncode}")
        self.start()
        pids = {"capzelt": self.proc.pid, "show_floor": floor.pid}
        memory = {name: [resident_kb(pid)] for name, pid in pids.items()}
        clock = PollClock()
        # overlay_off: the same overlay with the magnifier turned off ([Region] Magnifier=0,
        # read as each overlay opens).
        # overlay_pick, with --pick-window: the overlay (magnifier on) that lists the windows
        # for picking one ([Region] PickWindow=1).
        # Each of the program's overlays comes right after one of show_floor's windows (or
        # grab_bench, in the round's first place), and they trade places from round to round:
        # under Wine the first overlay after another program's window costs a few ms more (its
        # EnumDisplayMonitors), so overlays set against each other must meet the same steps.
        kinds = {"overlay": "ctrl+alt+x", "show": "ctrl+alt+s", "overlay_off": "ctrl+alt+x",
                 "replay": "ctrl+alt+r"}
        if self.opts.pick_window:
            kinds["overlay_pick"] = "ctrl+alt+x"
        kinds["kept"] = "ctrl+alt+k"
        order = list(kinds)
        overlays = [kind for kind in order if kind.startswith("overlay")]
        runs = {kind: [] for kind in kinds}
        benches = []
        logged = 0
        for i in range(self.opts.warmup + self.opts.overlay_runs):
            t = i // len(order) % len(overlays)
            turned = iter(overlays[t:] + overlays[:t])
            slots = [next(turned) if kind.startswith("overlay") else kind for kind in order]
            for kind in slots[i % len(slots):] + slots[:i % len(slots)]:
                ours = kind.startswith("overlay")
                if ours:
                    sections = {"Region": {"Magnifier": int(kind != "overlay_off"),
                                           "PickWindow": int(kind == "overlay_pick")}}
                    if self.monitors:
                        sections["Capture"] = {"Monitors": 2}
                    h.write_ini(self.app.ini, sections)
                exe = EXE_NAME if ours else os.path.basename(self.opts.show_floor)
                t0, first, whole = self.time_darkening(kinds[kind], exe, clock)
                run = {"first_area_ms": first, "on_screen_ms": whole}
                if not ours:
                    run["steps_ms"] = self.floor_steps(log, logged, t0)
                    logged += 1
                if i >= self.opts.warmup:
                    runs[kind].append(run)
                self.settle()
            if i >= self.opts.warmup:
                benches.append(self.grab_bench())
                self.settle()
            for name, pid in pids.items():
                memory[name].append(resident_kb(pid))
        result["memory_kb"] = memory
        result["runs"] = runs
        result["grab_ms"] = median([b["grab"] for b in benches])
        result["grab_bench_rounds"] = benches
        result["poll_period_ms"] = clock.period_ms()
        result["load_after"] = os.getloadavg()
        return result


def resident_kb(pid):
    """The resident anonymous and shared memory (KiB) of a Wine program's own process: its heap,
    and shared memory such as what Wine maps for its windows."""
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f)
    return {key: int(fields[key].split()[0]) for key in ("RssAnon", "RssShmem", "VmHWM")}


def print_overlay(r):
    """The overlay's figures beside its floors, and the steps' medians (ms from the key)."""
    def on_screen(kind):
        return [run["on_screen_ms"] for run in r["runs"][kind]]
    overlay, show = on_screen("overlay"), on_screen("show")
    r["median_ms"] = median(overlay)
    r["show_floor_ms"] = median(show)
    r["ratio"] = median(overlay) / (r["grab_ms"] + median(show))
    print(f"{r['size']}: overlay on the screen {median(overlay):.1f} ms (min {min(overlay):.1f}, "
          f"max {max(overlay):.1f}, {len(overlay)} runs; first area "
          f"{median([run['first_area_ms'] for run in r['runs']['overlay']]):.1f} ms); grab "
          f"{r['grab_ms']:.1f} ms + show floor {median(show):.1f} ms = "
          f"{r['grab_ms'] + median(show):.1f} ms; ratio {r['ratio']:.2f}; poll period "
          f"{r['poll_period_ms']:.2f} ms", flush=True)
    off = on_screen("overlay_off")
    r["magnifier_growth"] = median(overlay) / median(off) - 1
    print(f"  magnifier on {median(overlay):.1f} ms ({min(overlay):.1f}-{max(overlay):.1f}), "
          f"off {median(off):.1f} ms ({min(off):.1f}-{max(off):.1f}): "
          f"{100 * r['magnifier_growth']:+.1f} % of the median", flush=True)
    if "overlay_pick" in r["runs"]:
        pick = on_screen("overlay_pick")
        r["pick_growth"] = median(pick) / median(overlay) - 1
        r["pick_paired_growth"] = median([p / o for p, o in zip(pick, overlay)]) - 1
        print(f"  PickWindow=1 {median(pick):.1f} ms ({min(pick):.1f}-{max(pick):.1f}), "
              f"PickWindow=0 {median(overlay):.1f} ms ({min(overlay):.1f}-{max(overlay):.1f}), "
              f"{r['windows']} windows beneath the picture: {100 * r['pick_growth']:+.1f} % of "
              f"the median, median of the rounds' own ratios "
              f"{100 * r['pick_paired_growth']:+.1f} %", flush=True)
    print("  load average (1, 5, 15 min) before {:.2f} {:.2f} {:.2f}, after {:.2f} {:.2f} "
          "{:.2f}".format(*r["load_before"], *r["load_after"]), flush=True)
    for kind in ("show", "replay", "kept"):
        runs = r["runs"][kind]
        steps = [s for s in STEPS if s in runs[0]["steps_ms"]]
        marks = [median([run["steps_ms"][s] for run in runs]) for s in steps]
        parts = [f"{s} {m:.1f}" for s, m in zip(steps, marks)]
        print(f"  {kind:6}: on the screen {median(on_screen(kind)):.1f} ms (min "
              f"{min(on_screen(kind)):.1f}); steps done at (ms after the key): "
              f"{', '.join(parts)}", flush=True)
    w, hgt = map(int, r["size"].split("x"))
    print(f"  idle memory, RssAnon + RssShmem in MB (one screen {w * hgt * 4 / 2**20:.1f} MB): "
          f"before the first round, after it, the most after any round, after the last:",
          flush=True)
    for name, readings in r["memory_kb"].items():
        def mb(kb):
            return f"{kb['RssAnon'] / 1024:.1f} + {kb['RssShmem'] / 1024:.1f}"
        most = max(readings[1:], key=lambda kb: kb["RssAnon"] + kb["RssShmem"])
        print(f"    {name:10}: {mb(readings[0])}, {mb(readings[1])}, {mb(most)}, "
              f"{mb(readings[-1])}; peak resident (VmHWM) {readings[-1]['VmHWM'] / 1024:.1f} MB",
              flush=True)


def parse_sizes(text):
    sizes = []
    for part in text.split(","):
        if part.strip():
            w, hgt = part.lower().split("x")
            sizes.append((int(w), int(hgt)))
    return sizes


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True, help="the x86_64 Capzelt.exe")
    parser.add_argument("--showpic", required=True, help="the x86_64 showpic.exe")
    parser.add_argument("--grab-bench", required=True, help="the x86_64 grab_bench.exe")
    parser.add_argument("--show-floor", required=True, help="the x86_64 show_floor.exe")
    parser.add_argument("--runs", type=int, default=10, help="captures per format and size")
    parser.add_argument("--overlay-runs", type=int, default=10, help="overlays per size")
    parser.add_argument("--warmup", type=int, default=2, help="untimed runs first")
    parser.add_argument("--sizes", default="1280x800,1920x1080",
                        help="screen sizes for hot key to file")
    parser.add_argument("--overlay-sizes", default="1920x1080,3840x2160",
                        help="screen sizes for the overlay")
    parser.add_argument("--two-monitors", metavar="PRIMARY,SECOND",
                        help="instead: sizes of two monitors (e.g. 1920x1080,3840x2160), the "
                             "second left of the primary, Capzelt capturing both (Monitors=2); "
                             "PrintScreen and the overlay over the whole virtual screen")
    parser.add_argument("--pick-window", action="store_true",
                        help="the overlay also with [Region] PickWindow=1, in the same rounds")
    parser.add_argument("--windows", type=int, default=0,
                        help="small windows open beneath the test picture (showpic)")
    parser.add_argument("--json", help="also write the raw figures to this file")
    opts = parser.parse_args(argv[1:])
    for name in ("exe", "showpic", "grab_bench", "show_floor"):
        path = getattr(opts, name)
        if not os.path.isfile(path):
            parser.error(f"{path} does not exist")
        setattr(opts, name, os.path.abspath(path))

    report = {"hotkey": [], "overlay": []}
    monitors = tuple(opts.two_monitors.split(",")) if opts.two_monitors else None
    if monitors:  # one virtual screen of both monitors for both parts
        opts.sizes = opts.overlay_sizes = "0x0"
    for w, hgt in parse_sizes(opts.sizes):
        with Bench(opts, w, hgt, monitors) as b:
            r = b.run_hotkey()
        report["hotkey"].append(r)
        print(f"{r['size']}: grab {r['grab_ms']:.1f} ms; key path (XTEST key to WM_HOTKEY in "
              f"another program) {median(r['key_path_ms']):.1f} ms; poll period "
              f"{r['poll_period_ms']:.2f} ms", flush=True)
        for _, _, writer in FORMATS:
            hk = median(r[writer]["hotkey_to_file_ms"])
            inner = r["grab_ms"] + r[f"{writer}_ms"]
            r[writer]["median_ms"] = hk
            r[writer]["ratio"] = hk / inner
            times = r[writer]["hotkey_to_file_ms"]
            print(f"  {writer:4}: hot key to file {hk:7.1f} ms (min {min(times):.1f}, "
                  f"max {max(times):.1f}); grab + encode "
                  f"{inner:6.1f} ms (encode {r[f'{writer}_ms']:.1f}); ratio {hk / inner:.2f} "
                  f"(median of the rounds' ratios {median(r[writer]['paired_ratios']):.2f})",
                  flush=True)
    for w, hgt in parse_sizes(opts.overlay_sizes):
        with Bench(opts, w, hgt, monitors) as b:
            r = b.run_overlay()
        report["overlay"].append(r)
        print_overlay(r)
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump(report, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
