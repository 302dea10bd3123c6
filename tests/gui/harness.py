"""Runs Windows programs under Wine inside a private X server, for the GUI tests.

A WineSession owns an Xvfb (it picks a free display itself), a fresh Wine prefix in a temporary
folder and the Wine processes started through it. Every program of the session opens in one
Wine virtual desktop of a fixed size: the prefix's default desktop is set in the registry, so a
program started with plain `wine64 prog.exe` lands in it and `wine64`'s exit status is the
program's exit code.

Everything is torn down on every path: WineSession is a context manager, and whatever is still
open when the interpreter ends (an exception, Ctrl-C, SIGTERM or SIGHUP) is closed by an atexit
hook. Processes are ended by their PID and the Wine processes by `wineserver64 -k` for the
session's own prefix; nothing is killed by name.

CapzeltTestCase and run_suite are the frame of the test suites (test_capture.py,
test_settings.py, test_region.py, test_reliability.py, test_hook.py, test_clipboard.py,
test_edit.py): the command line, one session per run, time limits per case and per run, a fresh
Wine server and folder per case, and the steps the cases share.

Only the Python standard library and PIL are used. The test picture of tests/gui/showpic.exe is
computed here too (pattern_pixel), so captures can be compared with what was on the screen.
"""

import argparse
import atexit
import datetime
import io
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from PIL import Image, ImageChops, ImageDraw, ImageOps, ImageStat

WINE64 = "/usr/lib/wine/wine64"
WINESERVER64 = "/usr/lib/wine/wineserver64"

# Height of the taskbar strip that Wine's virtual desktop shows at the bottom once a program
# has a tray icon, with a bare system's fonts. It follows the fonts (21 pixels once the
# Liberation fonts are installed): a session takes the height it finds
# (WineSession.taskbar_height).
TASKBAR_HEIGHT = 20


class WaitTimeout(AssertionError):
    """An awaited observable result did not show up in time."""


def wait_until(predicate, timeout, what, interval=0.05):
    """Calls predicate until it returns something true, and returns that; WaitTimeout after
    `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


# --- teardown on every path ------------------------------------------------------------------

_open_resources = []  # objects with close(), closed last-opened first at exit


def _close_all():
    signal.alarm(0)  # no test time limit may cut the cleanup short
    while _open_resources:
        res = _open_resources.pop()
        try:
            res.close()
        except Exception as exc:  # keep closing the others
            print(f"harness: cleanup of {res!r} failed: {exc}")


def _raise_interrupt(signum, _frame):
    # Unwinds the with-blocks and try/finally of the running test; atexit does the rest.
    raise KeyboardInterrupt(f"signal {signum}")


atexit.register(_close_all)
for _sig in (signal.SIGTERM, signal.SIGHUP):
    if signal.getsignal(_sig) in (signal.SIG_DFL, None):
        signal.signal(_sig, _raise_interrupt)


def _track(res):
    _open_resources.append(res)


def _untrack(res):
    if res in _open_resources:
        _open_resources.remove(res)


# --- paths and small helpers -----------------------------------------------------------------

def win_path(path):
    """The Windows form of a Unix path, through Wine's Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ere_escape(text):
    """Escapes text for the POSIX extended regular expressions of xdotool."""
    return re.sub(r"([.\[\]()*+?{}|^$\\])", r"\\\1", text)


def write_ini(path, sections):
    """Writes an INI file the way Windows programs expect it: ANSI text with CRLF line ends.
    sections: {section: {key: value}}."""
    lines = []
    for section, keys in sections.items():
        lines.append(f"[{section}]")
        lines.extend(f"{k}={v}" for k, v in keys.items())
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


# --- X server ----------------------------------------------------------------------------------

class Xvfb:
    """A private X server on a display it chooses itself (-displayfd)."""

    def __init__(self, width, height, log_path, depth=24):
        self.size = (width, height)
        self.depth = depth
        self.log_path = log_path
        self.proc = None
        self.display = None

    def start(self, timeout=30):
        read_fd, write_fd = os.pipe()
        try:
            with open(self.log_path, "ab") as log:
                self.proc = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                     f"{self.size[0]}x{self.size[1]}x{self.depth}", "-nolisten", "tcp",
                     "-noreset"],
                    pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                    start_new_session=True)
            _track(self)
            os.close(write_fd)
            write_fd = None
            data = b""
            deadline = time.monotonic() + timeout
            while not data.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise RuntimeError(f"Xvfb did not report its display (see {self.log_path})")
                ready, _, _ = select.select([read_fd], [], [], min(left, 0.5))
                if ready:
                    chunk = os.read(read_fd, 64)
                    if not chunk:
                        raise RuntimeError(f"Xvfb closed its display pipe (see {self.log_path})")
                    data += chunk
            self.display = ":" + data.decode().strip()
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)
        return self.display

    def close(self):
        _untrack(self)
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(10)
        self.proc = None

    def __repr__(self):
        return f"Xvfb({self.display})"


MULTIMON_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "multimon-x.sh")


class MultiMonitorX:
    """Xorg with the dummy driver and two RandR outputs that Wine sees as two monitors
    (multimon-x.sh): layout side, left or above; the display is the first free from :40."""

    def __init__(self, layout, run_root, primary=None, second=None):
        self.layout = layout
        self.run_root = run_root
        self.sizes = {k: v for k, v in (("MM_PRIMARY", primary), ("MM_SECOND", second)) if v}
        self.number = None
        self.display = None

    def _run_dir(self):
        return os.path.join(self.run_root, f"multimon-{self.number}")

    def start(self, timeout=60):
        env = dict(os.environ, **self.sizes)
        for n in range(40, 100):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            self.number = n
            _track(self)
            done = subprocess.run(["bash", MULTIMON_SCRIPT, self.layout, str(n), self._run_dir()],
                                  env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=timeout)
            if done.returncode == 0:
                self.display = f":{n}"
                return self.display
            out = done.stdout.decode(errors="replace")
            self.close()
            if "in use" not in out:
                raise RuntimeError(f"multimon-x.sh {self.layout} {n}: {out.strip()}")
        raise RuntimeError("no free display number for the two-monitor X server")

    def close(self):
        _untrack(self)
        if self.number is not None and os.path.exists(os.path.join(self._run_dir(), "pid")):
            subprocess.run(["bash", MULTIMON_SCRIPT, "stop", str(self.number), self._run_dir()],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
        self.number = None

    def __repr__(self):
        return f"MultiMonitorX({self.layout}, {self.display})"


# --- Wine processes ----------------------------------------------------------------------------

class WineProcess:
    """A Windows program started by a WineSession: the wine64 process is the program."""

    def __init__(self, popen, name, log_path):
        self.popen = popen
        self.name = name
        self.log_path = log_path

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    @property
    def returncode(self):
        return self.popen.poll()

    def wait(self, timeout):
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"{self.name} (pid {self.pid}) still running after {timeout:g} s")

    def kill(self):
        if self.alive():
            self.popen.kill()
        try:
            self.popen.wait(10)
        except subprocess.TimeoutExpired:
            pass

    def __repr__(self):
        return f"WineProcess({self.name}, pid {self.pid})"


class WineSession:
    """Xvfb + a fresh Wine prefix + one virtual desktop of width x height; or, with multimon
    (a layout of MultiMonitorX), a two-monitor X server where Wine runs without a virtual
    desktop. X coordinates are Windows coordinates less `origin`, the virtual screen's top left;
    width and height are the X screen's, the virtual screen's size."""

    def __init__(self, width=1280, height=800, desktop="capzelt-gui", locale=None,
                 keep_root=False, multimon=None, multimon_sizes=(None, None)):
        self.width = width
        self.height = height
        self.origin = (0, 0)
        self.multimon = multimon
        self.multimon_sizes = multimon_sizes
        self.desktop = desktop
        self.locale = locale if locale is not None else _default_locale()
        self.keep_root = keep_root
        self.root = None
        self.prefix = None
        self.xvfb = None
        self.env = None
        self.processes = []
        self._log_count = 0
        self.taskbar_height = TASKBAR_HEIGHT  # as found by CapzeltTestCase.find_taskbar

    # -- life cycle --

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        _track(self)
        self.root = tempfile.mkdtemp(prefix="capzelt-gui.")
        self.prefix = os.path.join(self.root, "prefix")
        os.makedirs(os.path.join(self.root, "logs"))
        if self.multimon:
            self.xvfb = MultiMonitorX(self.multimon, self.root, *self.multimon_sizes)
        else:
            self.xvfb = Xvfb(self.width, self.height, os.path.join(self.root, "logs", "xvfb.log"))
        display = self.xvfb.start()

        env = {k: v for k, v in os.environ.items()
               if not k.startswith("WINE") and k not in ("DISPLAY", "LANGUAGE")}
        env.update(DISPLAY=display, WINEPREFIX=self.prefix, WINEARCH="win64",
                   WINEDEBUG=os.environ.get("CAPZELT_GUI_WINEDEBUG", "-all"),
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        if self.locale:
            env["LC_ALL"] = self.locale
        self.env = env

        self._run_quiet([WINE64, "wineboot", "-i"], timeout=180)
        if self.multimon:
            self.read_monitors()
            self.stop_wine()
            return
        # Every program opens in the one virtual desktop of the given size.
        self._run_quiet([WINE64, "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop",
                         "/d", self.desktop, "/f"], timeout=60)
        self._run_quiet([WINE64, "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v",
                         self.desktop, "/d", f"{self.width}x{self.height}", "/f"], timeout=60)
        self.stop_wine()

    def close(self):
        _untrack(self)
        try:
            # Only with our own environment: never touch another prefix's server.
            if self.env and self.prefix and os.path.isdir(self.prefix):
                self.stop_wine()
        finally:
            if self.xvfb:
                self.xvfb.close()
                self.xvfb = None
            if self.root and self.keep_root:
                shutil.rmtree(self.prefix, ignore_errors=True)  # 700 MB
                print(f"harness: kept {self.root}")
            elif self.root:
                shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def __repr__(self):
        return f"WineSession({self.root})"

    def _run_quiet(self, cmd, timeout):
        subprocess.run(cmd, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout, check=True,
                       start_new_session=True)

    def stop_wine(self):
        """Ends every Wine process of this prefix and its wineserver; the next program starts a
        new server and a new virtual desktop."""
        try:
            subprocess.run([WINESERVER64, "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
            # -w returns once the server has gone.
            subprocess.run([WINESERVER64, "-w"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        except subprocess.TimeoutExpired:
            pass
        for proc in self.processes:
            try:
                proc.popen.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        self.processes = []

    # -- programs --

    def _log_file(self, name):
        self._log_count += 1
        base = os.path.basename(name)
        return os.path.join(self.root, "logs", f"{self._log_count:03d}-{base}.log")

    def start_program(self, exe, *args, cwd=None):
        """Starts exe (a Unix path) with args in the virtual desktop; returns a WineProcess."""
        log_path = self._log_file(exe)
        with open(log_path, "wb") as log:
            popen = subprocess.Popen([WINE64, exe, *args], cwd=cwd or os.path.dirname(exe),
                                     env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                     stderr=log, start_new_session=True)
        proc = WineProcess(popen, os.path.basename(exe), log_path)
        self.processes.append(proc)
        return proc

    def run_program(self, exe, *args, timeout=60):
        """Runs exe to its end; returns (exit code, standard output as text)."""
        try:
            done = subprocess.run([WINE64, exe, *args], cwd=os.path.dirname(exe), env=self.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=timeout,
                                  start_new_session=True)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"{os.path.basename(exe)} {' '.join(args)} ran over {timeout} s")
        return done.returncode, done.stdout.decode("utf-8", "replace")

    # -- monitors --

    def read_monitors(self):
        """The monitors as the X server has them now, in Windows coordinates:
        [(left, top, right, bottom, primary)], the primary first; sets origin, width and height
        (a layout changed with xrandr moves them)."""
        out = self._x("xrandr", "--listmonitors").stdout.decode()
        found = []
        for m in re.finditer(r"^\s*\d+: \+(\*?)\S+ (\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)", out, re.M):
            star, w, h, x, y = m.group(1), *map(int, m.groups()[1:])
            found.append((x, y, x + w, y + h, star == "*"))
        found.sort(key=lambda m: not m[4])
        px, py = found[0][0], found[0][1]
        self.monitors = [(l - px, t - py, r - px, b - py, p) for l, t, r, b, p in found]
        self.origin = (min(m[0] for m in self.monitors), min(m[1] for m in self.monitors))
        self.width = max(m[2] for m in self.monitors) - self.origin[0]
        self.height = max(m[3] for m in self.monitors) - self.origin[1]
        return self.monitors

    def to_x(self, rect):
        """A rectangle (left, top, right, bottom) in Windows coordinates, in X coordinates."""
        ox, oy = self.origin
        return (rect[0] - ox, rect[1] - oy, rect[2] - ox, rect[3] - oy)

    # -- X windows, keys, mouse, screen --

    def _x(self, *args, timeout=15, check=True):
        done = subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed: {done.stderr.decode(errors='replace')}")
        return done

    def xdotool(self, *args, timeout=15, check=True):
        return self._x("xdotool", *args, timeout=timeout, check=check).stdout.decode(
            "utf-8", "replace")

    def find_windows(self, name=None, cls=None, visible=True):
        """X windows whose title (name) / class match the POSIX regular expressions given
        (case-insensitive); returns a list of window ids, maybe empty."""
        args = ["search"]
        if visible:
            args.append("--onlyvisible")
        if name is not None:
            args += ["--name", name]
        if cls is not None:
            args += ["--class", cls]
        if name is not None and cls is not None:
            args.append("--all")
        if name is None and cls is None:
            args += ["--name", "."]
        # Exit code 1 and nothing on stderr: no such window. A search that stumbled (an X
        # error from a window closing under it) is made again rather than read as "none".
        for _ in range(5):
            done = self._x("xdotool", *args, check=False)
            if done.returncode == 0 or not done.stderr.strip():
                break
        else:
            raise RuntimeError(f"xdotool {' '.join(args)} failed: "
                               f"{done.stderr.decode(errors='replace')}")
        return [int(w) for w in done.stdout.split()]

    def wait_window(self, name=None, cls=None, timeout=20, visible=True, what=None):
        found = wait_until(lambda: self.find_windows(name, cls, visible), timeout,
                           what or f"a window named {name!r} class {cls!r}", interval=0.1)
        return found[0]

    def window_name(self, wid):
        return self.xdotool("getwindowname", str(wid), check=False).rstrip("\n")

    def window_geometry(self, wid):
        """(x, y, width, height) of an X window, in screen coordinates. (xwininfo: xdotool
        reports wrong positions for the child windows of Wine's virtual desktop.)"""
        out = self._x("xwininfo", "-id", str(wid)).stdout.decode(errors="replace")

        def field(label):
            m = re.search(rf"{label}:\s*(-?\d+)", out)
            if not m:
                raise RuntimeError(f"xwininfo gave no {label} for window {wid}")
            return int(m.group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def desktop_window(self, timeout=30):
        return self.wait_window(name=f"^{ere_escape(self.desktop)} - ", timeout=timeout,
                                what="the Wine virtual desktop")

    def focus(self, wid):
        self.xdotool("windowfocus", "--sync", str(wid), timeout=15)

    def key(self, *keys, window=None):
        """Sends key presses (xdotool names: Print, alt+Print, ctrl+alt+x, Return) with the
        X focus on `window` (default: the virtual desktop)."""
        self.focus(window if window is not None else self.desktop_window())
        self.xdotool("key", *keys)

    def type_text(self, text, window=None):
        """Types text (xdotool type) with the X focus on `window` (default: the desktop)."""
        self.focus(window if window is not None else self.desktop_window())
        self.xdotool("type", "--delay", "15", text, timeout=15 + len(text) // 10)

    # (No `mousemove --sync`: it waits for ever when the pointer is there already.)
    def move(self, x, y):
        """Moves the pointer to (x, y) on the screen."""
        self.xdotool("mousemove", str(x), str(y))

    def click(self, x, y, button=1):
        self.xdotool("mousemove", str(x), str(y), "click", str(button))

    def park_pointer(self):
        """Moves the mouse pointer to the middle of the screen, away from the taskbar."""
        self.xdotool("mousemove", str(self.width // 2), str(self.height // 2))

    def screenshot(self):
        """The whole X screen as an RGB image (what a screen grab inside Wine sees)."""
        # -silent: no bell after the grab, which costs import about two seconds here.
        # -depth 8: ImageMagick writes 16 bits per channel otherwise, which PIL decodes slowly.
        data = self._x("import", "-silent", "-window", "root", "-depth", "8", "ppm:-",
                       timeout=30).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    def stable_screenshot(self, timeout=10):
        """A screenshot once the screen holds still: two in a row the same."""
        state = {"last": self.screenshot()}

        def still():
            shot = self.screenshot()
            same = ImageChops.difference(shot, state["last"]).getbbox() is None
            state["last"] = shot
            return shot if same else None
        return wait_until(still, timeout, "the screen to hold still", interval=0.1)

    # -- the tray --

    def tray_icon_position(self):
        """Where the first tray icon sits on the virtual desktop's taskbar."""
        return self.width - 10, self.height - 10

    def open_tray_menu(self, exe_name, timeout=10):
        """Right-clicks the first tray icon and returns the X window of the popup menu that
        opens (a visible, untitled window of the program's class), or None when none opens."""
        x, y = self.tray_icon_position()
        self.click(x, y, button=3)
        try:
            return wait_until(lambda: self.popup_menus(exe_name), timeout, "the tray menu",
                              interval=0.1)[0]
        except WaitTimeout:
            return None

    def popup_menus(self, exe_name):
        """The X windows of the program's open popup menus: visible, small and untitled, of the
        program's class."""
        found = []
        for wid in self.find_windows(cls=f"^{ere_escape(exe_name)}$"):
            try:
                small = self.window_geometry(wid)[2] < self.width // 2
            except RuntimeError:  # gone again
                continue
            if small and self.window_name(wid) == "":
                found.append(wid)
        return found


def _default_locale():
    """zh_CN.UTF-8 when the system has it: Wine then uses the Chinese ANSI code page (936) the
    program is written for."""
    try:
        out = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=10).stdout.decode()
    except (OSError, subprocess.TimeoutExpired):
        return ""
    names = {n.strip().lower() for n in out.split()}
    return "zh_CN.UTF-8" if names & {"zh_cn.utf8", "zh_cn.utf-8"} else ""


# --- files -------------------------------------------------------------------------------------

def list_files(folder, regex):
    rx = re.compile(regex)
    try:
        return sorted(n for n in os.listdir(folder) if rx.fullmatch(n))
    except FileNotFoundError:
        return []


def wait_for_image(folder, regex, timeout, known=()):
    """Waits for a file in folder whose name fully matches regex (and is not among `known`),
    until it is complete: its size holds still and PIL decodes it. Returns (path, image)."""
    state = {"sizes": {}}

    def ready():
        for name in list_files(folder, regex):
            if name in known:
                continue
            path = os.path.join(folder, name)
            try:
                size = os.path.getsize(path)
            except OSError:
                continue
            previous = state["sizes"].get(name)
            state["sizes"][name] = size
            if size == 0 or previous != size:
                continue
            try:
                with Image.open(path) as im:
                    im.load()
                    image = im.copy()
                    image.format = im.format  # copy() drops it
                    return path, image
            except (OSError, SyntaxError, ValueError):
                continue
        return None
    return wait_until(ready, timeout, f"a picture /{regex}/ in {folder}", interval=0.1)


# --- the test picture --------------------------------------------------------------------------

def pattern_pixel(x, y):
    """Colour of screen pixel (x, y) in showpic's picture."""
    return x & 0xFF, y & 0xFF, ((x >> 3) + (y >> 2)) & 0xFF


def pattern_image(box):
    """showpic's picture over the screen rectangle box = (left, top, right, bottom)."""
    left, top, right, bottom = box
    w, h = right - left, bottom - top
    xs = range(left, right)
    red = bytes(x & 0xFF for x in xs)
    x8 = [x >> 3 for x in xs]
    data = bytearray(w * h * 3)
    row = bytearray(w * 3)
    row[0::3] = red
    for i, y in enumerate(range(top, bottom)):
        row[1::3] = bytes([y & 0xFF]) * w
        y4 = y >> 2
        row[2::3] = bytes((v + y4) & 0xFF for v in x8)
        data[i * w * 3:(i + 1) * w * 3] = row
    return Image.frombytes("RGB", (w, h), bytes(data))


def mean_abs_error(a, b):
    """Per-channel mean absolute difference of two RGB images of one size."""
    return ImageStat.Stat(ImageChops.difference(a, b)).mean


def exact_mismatch(image, reference):
    """None when the two RGB images are equal, else a description of the first difference."""
    if image.size != reference.size:
        return f"size {image.size} differs from {reference.size}"
    box = ImageChops.difference(image, reference).getbbox()
    if box is None:
        return None
    a, b = image.load(), reference.load()
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            if a[x, y] != b[x, y]:
                return f"differs in {box}; first at ({x}, {y}): {a[x, y]} != {b[x, y]}"
    return f"differs in {box}"


def lossy_mismatch(image, reference, max_mean=3.0):
    """None when image is reference after a lossy encoding: every channel's mean error is at
    most max_mean, and the image lines up best with no shift (a copy one pixel off in any
    direction matches worse). Else a description."""
    if image.size != reference.size:
        return f"size {image.size} differs from {reference.size}"
    err = mean_abs_error(image, reference)
    if max(err) > max_mean:
        return f"mean error per channel {[round(e, 2) for e in err]} above {max_mean}"
    w, h = image.size
    here = sum(err)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        a = image.crop((max(dx, 0), max(dy, 0), w + min(dx, 0), h + min(dy, 0)))
        b = reference.crop((max(-dx, 0), max(-dy, 0), w + min(-dx, 0), h + min(-dy, 0)))
        shifted = sum(mean_abs_error(a, b))
        if shifted <= here:
            return f"lines up better shifted by ({dx}, {dy}): error {shifted:.2f} <= {here:.2f}"
    return None


# --- Capzelt-specific helpers -----------------------------------------------------------------

DATE_NAME = r"(\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})"
ATOM_NAMES = ("KRVN_Capzelt_FULL", "KRVN_Capzelt_RECT", "KRVN_Capzelt_Active")
MOD_ALT, MOD_CONTROL, MOD_SHIFT = 1, 2, 4
VK_SNAPSHOT = 0x2C
HOTKEYS = {  # the program's three hot keys with their default settings: (modifiers, key)
    "PrintScreen": (0, VK_SNAPSHOT),
    "Alt+PrintScreen": (MOD_ALT, VK_SNAPSHOT),
    "Ctrl+Alt+X": (MOD_CONTROL | MOD_ALT, ord("X")),
}


def parse_date_name(name):
    """The local time a date-named picture's name stands for, or None."""
    m = re.fullmatch(DATE_NAME + r"\.\w+", name)
    if not m:
        return None
    try:
        return datetime.datetime(*map(int, m.groups()))
    except ValueError:
        return None


class Helper:
    """tests/gui/showpic.exe, copied into the session, and its modes."""

    def __init__(self, session, showpic_exe):
        self.session = session
        self.folder = tempfile.mkdtemp(prefix="showpic.", dir=session.root)
        self.exe = os.path.join(self.folder, "showpic.exe")
        shutil.copy2(showpic_exe, self.exe)
        self._count = 0

    def _ready_path(self):
        self._count += 1
        return os.path.join(self.folder, f"ready{self._count}.txt")

    @staticmethod
    def _read_ready(path):
        info = {}
        with open(path) as f:
            for line in f:
                parts = line.split()
                if parts:
                    info[parts[0]] = tuple(int(p) if p.lstrip("-").isdigit() else p
                                           for p in parts[1:])
        return info

    def show_fullscreen(self, timeout=30, more_windows=0, log=None):
        """Shows the test picture over the whole screen (more_windows: with that many small
        windows beneath it; log: a file that gets a line per key message). Waits until the X screen shows it and returns (process, box): box
        is the part of the screen that shows the picture, the whole screen or the screen less
        the taskbar strip when the taskbar stays on top."""
        s = self.session
        ready = self._ready_path()
        extra = ["--more-windows", str(more_windows)] if more_windows else []
        extra += ["--log", win_path(log)] if log else []
        proc = s.start_program(self.exe, *extra, "--ready", win_path(ready))
        wait_until(lambda: os.path.exists(ready) or not proc.alive(), timeout,
                   "showpic's picture")
        if not proc.alive():
            raise AssertionError(f"showpic ended with code {proc.returncode}")
        full = (0, 0, s.width, s.height)
        boxes = (full, (0, 0, s.width, s.height - s.taskbar_height))

        def shown():
            shot = s.screenshot()
            for box in boxes:
                if exact_mismatch(shot.crop(box), pattern_image(box)) is None:
                    return box
            return None
        box = wait_until(shown, timeout, "the test picture on the X screen", interval=0.2)
        return proc, box

    def show_window(self, x, y, w, h, title="showpic", timeout=30, maximized=False, menu=False,
                    log=None):
        """A normal window with outer rectangle (x, y, w, h) showing the test picture in its
        client area (maximized: shown maximised instead; menu: with a menu bar; log: a file
        that gets a line per key message and "menuloop" when the window enters menu mode).
        Waits until the X screen shows it; returns (process, info) with info["window"],
        info["client"] and info["workarea"] as (left, top, right, bottom) screen rectangles,
        the window's as Windows reports it."""
        ready = self._ready_path()
        extra = ["--maximized"] if maximized else []
        extra += ["--menu"] if menu else []
        extra += ["--log", win_path(log)] if log else []
        proc = self.session.start_program(self.exe, "--window", str(x), str(y), str(w), str(h),
                                          *extra, "--title", title, "--ready", win_path(ready))
        wait_until(lambda: os.path.exists(ready) or not proc.alive(), timeout,
                   "showpic's window")
        if not proc.alive():
            raise AssertionError(f"showpic ended with code {proc.returncode}")
        info = self._read_ready(ready)
        # The part of the client area on the screen (a maximised window's reaches past it).
        c = self.session.to_x(info["client"])
        client = (max(c[0], 0), max(c[1], 0), min(c[2], self.session.width),
                  min(c[3], self.session.height))
        ox, oy = self.session.origin
        reference = pattern_image((client[0] + ox, client[1] + oy, client[2] + ox, client[3] + oy))
        wait_until(lambda: exact_mismatch(self.session.screenshot().crop(client),
                                          reference) is None,
                   timeout, "the test picture in showpic's window", interval=0.2)
        return proc, info

    def hold_printscreen(self, timeout=30, with_alt=False):
        """Starts a program that holds PrintScreen (with_alt: and Alt+PrintScreen) as its hot
        key; returns (process, log path) where the log gets a line per key it receives."""
        ready = self._ready_path()
        log = os.path.join(self.folder, f"hotkeys{self._count}.log")
        extra = ["--with-alt"] if with_alt else []
        proc = self.session.start_program(self.exe, "--hold-printscreen", *extra, "--ready",
                                          win_path(ready), "--log", win_path(log))
        wait_until(lambda: os.path.exists(ready) or not proc.alive(), timeout,
                   "the PrintScreen holder")
        if not proc.alive():
            raise AssertionError(f"the holder ended with code {proc.returncode}")
        return proc, log

    def hold_mutex(self, name, timeout=30):
        """Starts a program that holds the named mutex until it is ended; returns it."""
        ready = self._ready_path()
        proc = self.session.start_program(self.exe, "--hold-mutex", name, "--ready",
                                          win_path(ready))
        wait_until(lambda: os.path.exists(ready) or not proc.alive(), timeout, "the mutex holder")
        if not proc.alive():
            raise AssertionError(f"the mutex holder ended with code {proc.returncode}")
        return proc

    def find_atoms(self):
        """Names of the program's global atoms that exist now."""
        rc, out = self.session.run_program(self.exe, "--find-atoms")
        names = [line.strip() for line in out.splitlines() if line.strip()]
        if rc != len(names):
            raise AssertionError(f"--find-atoms: exit code {rc} but printed {names}")
        return names

    def hotkey_free(self, mods, vk):
        """Whether no program holds the hot key (MOD_* flags, virtual-key code) now."""
        rc, out = self.session.run_program(self.exe, "--try-hotkey", str(mods), hex(vk))
        words = out.split()
        if rc == 0 and words == ["free"]:
            return True
        if rc == 1 and words[:1] == ["held"]:
            return False
        raise AssertionError(f"--try-hotkey {mods} {vk:#x}: code {rc}, output {out!r}")

    def wait_idle(self, exe_name, timeout=30):
        """Waits until the running program exe_name waits for input: its start-up is done."""
        start = time.monotonic()
        deadline = start + timeout
        while True:
            left = int(max(deadline - time.monotonic(), 0) * 1000)
            rc, out = self.session.run_program(self.exe, "--wait-idle", exe_name, str(left),
                                               timeout=timeout + 30)
            if rc == 0:
                return
            # Code 1 without a word is Wine's own: the helper never ran (seen once under load).
            if (rc == 1 and out.strip()) or time.monotonic() >= deadline:
                raise WaitTimeout(f"{exe_name} did not become idle within {timeout:g} s "
                                  f"(code {rc}, {' '.join(out.split()) or 'no output'}, "
                                  f"after {time.monotonic() - start:.1f} s)")
            time.sleep(0.1)  # not listed yet or still starting, or the helper did not start

    def window_texts(self, caption):
        """[(kind, class, id, visible, text)] of the top-level window titled caption and its
        children, or None when there is no such window."""
        rc, out = self.session.run_program(self.exe, "--dump-window", caption)
        if rc != 0:
            return None
        rows = []
        for line in out.splitlines():
            parts = line.split("\t", 4)
            if len(parts) == 5:
                rows.append((parts[0], parts[1], int(parts[2]), parts[3] == "1", parts[4]))
        return rows


    def inspect(self, caption):
        """The state of the top-level window titled caption and of its children, or None when
        there is no such window: a list of dicts with kind ("window"/"child"), cls, id,
        visible, focus, value, rect (L, T, R, B) and text. focus: the child has the keyboard
        focus of its thread / the window is the foreground window. value: a combo box's
        selected index, a hot-key box's HKM_GETHOTKEY value, an edit box's read-only flag, a
        check box's BM_GETCHECK state, the window's topmost flag."""
        rc, out = self.session.run_program(self.exe, "--inspect", caption)
        if rc == 1 and out.split() == ["none"]:
            return None
        if rc != 0:
            raise AssertionError(f"--inspect {caption}: exit code {rc:#x}, output {out!r}")
        rows = []
        for line in out.splitlines():
            parts = line.split("\t", 7)
            if len(parts) != 8:
                continue
            rows.append(dict(kind=parts[0], cls=parts[1], id=int(parts[2]),
                             visible=parts[3] == "1", focus=parts[4] == "1",
                             value=int(parts[5]), rect=tuple(map(int, parts[6].split())),
                             text=parts[7]))
        return rows

    def top_windows(self, cls):
        """[(caption, (L, T, R, B))] of the visible top-level windows of a window class."""
        rc, out = self.session.run_program(self.exe, "--count-windows", cls)
        rows = []
        for line in out.splitlines():
            caption, _, rect = line.rpartition("\t")
            rows.append((caption, tuple(map(int, rect.split()))))
        if rc != len(rows):
            raise AssertionError(f"--count-windows: exit code {rc} but printed {rows}")
        return rows

    def monitors(self):
        """[(L, T, R, B)] of the display monitors as Windows has them now, sorted."""
        rc, out = self.session.run_program(self.exe, "--monitors")
        rows = sorted(tuple(map(int, line.split())) for line in out.splitlines() if line.strip())
        if rc != len(rows):
            raise AssertionError(f"--monitors: exit code {rc} but printed {rows}")
        return rows

    def held_keys(self):
        """The modifier keys (virtual-key codes, left and right apart) that Windows' key state
        holds down now."""
        rc, out = self.session.run_program(self.exe, "--held-keys")
        held = [int(word) for word in out.split()]
        if rc != len(held):
            raise AssertionError(f"--held-keys: exit code {rc} but printed {held}")
        return held

    def watch_z_order(self, classes, milliseconds, timeout=30):
        """Watches the order of the visible top-level windows of those classes for that long,
        from its return on. Returns a function that waits for the watch's end and gives
        [(ms, [class, ...])]: one entry per change, topmost first, ms since the watch began."""
        ready = self._ready_path()
        log = os.path.join(self.folder, f"z-order{self._count}.log")
        proc = self.session.start_program(self.exe, "--z-order", ",".join(classes),
                                          str(milliseconds), "--log", win_path(log), "--ready",
                                          win_path(ready))
        wait_until(lambda: os.path.exists(ready) or not proc.alive(), timeout,
                   "the z-order watch")
        if not os.path.exists(ready):
            raise AssertionError(f"the z-order watch ended with code {proc.returncode}")

        def changes():
            code = proc.wait(milliseconds / 1000 + timeout)
            if code != 0:
                raise AssertionError(f"the z-order watch ended with code {code}")
            with open(log) as f:
                return [(int(t), order) for t, *order in (line.split() for line in f)]
        return changes

    def read_clipboard(self):
        """The clipboard now: a dict with "sequence" (its sequence number), "formats" (a list),
        "text" (Unicode text or None) and "dib" (the CF_DIB as the bytes of a BMP file, or
        None)."""
        self._count += 1
        path = os.path.join(self.folder, f"clipboard{self._count}.bmp")
        rc, out = self.session.run_program(self.exe, "--read-clipboard", win_path(path))
        if rc != 0:
            raise AssertionError(f"--read-clipboard: code {rc}")
        lines = dict(line.split(" ", 1) if " " in line else (line, "")
                     for line in out.splitlines())
        dib = None
        if "dib" in lines:
            with open(path, "rb") as f:
                dib = f.read()
        return {"sequence": int(lines["sequence"]), "formats": lines["formats"].split(),
                "text": lines.get("text"), "dib": dib}

    def cursor_image(self):
        """The standard arrow pointer as a program draws it: (hot spot, the RGB image over
        black, the RGB image over white)."""
        self._count += 1
        path = os.path.join(self.folder, f"cursor{self._count}.bmp")
        rc, out = self.session.run_program(self.exe, "--cursor-image", win_path(path))
        if rc != 0:
            raise AssertionError(f"--cursor-image: code {rc}")
        x, y = map(int, out.split()[1:3])
        both = Image.open(path).convert("RGB")
        w, h2 = both.size
        return (x, y), both.crop((0, 0, w, h2 // 2)), both.crop((0, h2 // 2, w, h2))

    def put_clipboard_text(self, text):
        rc, _ = self.session.run_program(self.exe, "--put-text", text)
        if rc != 0:
            raise AssertionError(f"--put-text: code {rc}")

    def hold_clipboard(self, milliseconds, until=None, timeout=30):
        """Starts a program that keeps the clipboard open for that long, or until 200 ms after
        the file `until` exists; returns once it has opened it."""
        ready = self._ready_path()
        extra = ["--until", win_path(until)] if until else []
        proc = self.session.start_program(self.exe, "--hold-clipboard", str(milliseconds),
                                          *extra, "--ready", win_path(ready))
        wait_until(lambda: os.path.exists(ready) or not proc.alive(), timeout,
                   "the clipboard holder")
        if not os.path.exists(ready):
            raise AssertionError(f"the clipboard holder ended with code {proc.returncode}")
        return proc

    def frame_bounds(self, caption):
        """(window, frame) of the top-level window titled caption: GetWindowRect's rectangle
        and (HRESULT, L, T, R, B) of DwmGetWindowAttribute(DWMWA_EXTENDED_FRAME_BOUNDS)."""
        rc, out = self.session.run_program(self.exe, "--frame-bounds", caption)
        if rc != 0:
            raise AssertionError(f"--frame-bounds {caption}: code {rc}")
        lines = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
        window = tuple(int(v) for v in lines["window"].split())
        hr, *rect = lines["frame"].split()
        return window, (int(hr, 16), *map(int, rect))

    def post(self, cls, msg, wparam, lparam):
        """Posts a message to the first top-level window of class cls; with cls "CLASS/CHILD",
        to that window's first child window of class CHILD."""
        rc, _ = self.session.run_program(self.exe, "--post", cls, hex(msg), str(wparam),
                                         str(lparam))
        if rc != 0:
            raise AssertionError(f"--post {cls} {msg:#x}: code {rc} "
                                 f"({'no such window' if rc == 1 else 'failed'})")

    def end_session(self, exe_name, wparam, lparam):
        """Ends the session for the running exe_name as Windows does: WM_QUERYENDSESSION, then
        WM_ENDSESSION (wparam, lparam), to every top-level window of it. Returns (windows,
        windows that answered the query TRUE)."""
        rc, out = self.session.run_program(self.exe, "--end-session", exe_name, str(wparam),
                                           hex(lparam))
        counts = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
        if rc not in (0, 1) or set(counts) != {"windows", "agreed"}:
            raise AssertionError(f"--end-session {exe_name}: code {rc}, output {out!r}")
        return int(counts["windows"]), int(counts["agreed"])


    def move(self, cls, x, y, w, h):
        """Moves and sizes the first top-level window of class cls (SetWindowPos), as another
        program may."""
        rc, _ = self.session.run_program(self.exe, "--move", cls, str(x), str(y), str(w), str(h))
        if rc != 0:
            raise AssertionError(f"--move {cls}: code {rc}")


class CapzeltFolder:
    """A fresh folder holding a copy of Capzelt.exe: the program keeps its settings file and
    (by default) its pictures beside itself."""

    EXE_NAME = "Capzelt.exe"

    def __init__(self, session, capzelt_exe):
        self.session = session
        self.folder = tempfile.mkdtemp(prefix="capzelt.", dir=session.root)
        self.exe = os.path.join(self.folder, self.EXE_NAME)
        shutil.copy2(capzelt_exe, self.exe)

    @property
    def ini(self):
        return os.path.join(self.folder, "Capzelt.ini")

    def write_settings(self, save=None, hotkey=None, capture=None):
        sections = {}
        if save:
            sections["Save"] = save
        if hotkey:
            sections["HotKey"] = hotkey
        if capture:
            sections["Capture"] = capture
        write_ini(self.ini, sections)

    def start(self):
        return self.session.start_program(self.exe, cwd=self.folder)

    def pictures(self, folder=None):
        return list_files(folder or self.folder, r".+\.(jpg|bmp|png)")

    def files(self):
        """Every entry of the folder other than the program and its settings file."""
        return sorted(set(os.listdir(self.folder)) - {self.EXE_NAME, "Capzelt.ini"})


# --- the frame of the GUI test suites ----------------------------------------------------------

SETTINGS_CAPTION = "设置@Capzelt"   # the settings window (class TForm1, the main window)
OVERLAY_CAPTION = "区域截图@Capzelt"  # the region overlay (class TForm2)
MAIN_CLASS = "TForm1"
OVERLAY_CLASS = "TForm2"
DARKENING = 64  # the overlay shows the frozen screen this much darker in every channel


def overlay_view(frozen, cross=None, bright=None):
    """What the region overlay shows over the frozen screen picture `frozen` (RGB): every
    channel darkened, the cross-hair at cross = (x, y) (its column and row inverted, the
    crossing pixel darkened only) and the selection bright = (left, top, right, bottom)
    undarkened."""
    view = frozen.point(lambda v: max(v - DARKENING, 0))
    if cross is not None:
        x, y = cross
        w, h = view.size
        keep = view.getpixel((x, y)) if 0 <= x < w and 0 <= y < h else None
        if 0 <= x < w:
            view.paste(ImageOps.invert(view.crop((x, 0, x + 1, h))), (x, 0))
        if 0 <= y < h:
            view.paste(ImageOps.invert(view.crop((0, y, w, y + 1))), (0, y))
        if keep is not None:
            view.putpixel((x, y), keep)
    if bright is not None:
        view.paste(frozen.crop(bright), bright[:2])
    return view


# The magnifier and the size readout at 100 % (every monitor is at 96 dpi under Wine), over
# one monitor that is the whole screen.
MAGNIFIER_CELLS, MAGNIFIER_ZOOM, MAGNIFIER_GAP = 15, 8, 24
MAGNIFIER_SIDE = MAGNIFIER_CELLS * MAGNIFIER_ZOOM + 4   # a dark and a light line around
READOUT_DOT, READOUT_PAD, READOUT_GAP = 2, 4, 4
READOUT_BOX, READOUT_FRAME, LIGHT = (0x20, 0x20, 0x20), (0xC0, 0xC0, 0xC0), (255, 255, 255)
READOUT_GLYPHS = {  # 5 x 7 dots, one row per number, the leftmost dot in bit 4
    "0": (0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E), "1": (0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E),
    "2": (0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F), "3": (0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E),
    "4": (0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02), "5": (0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E),
    "6": (0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E), "7": (0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08),
    "8": (0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E), "9": (0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C),
    " ": (0,) * 7, "×": (0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00)}


def _clamp(v, low, high):
    return max(low, min(v, high))


def magnifier_box(pointer, size, monitor=None):
    """Where the magnifier stands for the pointer on a screen of size (w, h), inside `monitor`
    (left, top, right, bottom; default the whole screen): below and right of the pointer, on
    the other side near an edge."""
    ml, mt, mr, mb = monitor or (0, 0, *size)
    x, y = _clamp(pointer[0], ml, mr - 1), _clamp(pointer[1], mt, mb - 1)
    side, gap = MAGNIFIER_SIDE, MAGNIFIER_GAP
    left = x + gap if x + gap + side <= mr else x - gap - side
    top = y + gap if y + gap + side <= mb else y - gap - side
    left, top = _clamp(left, ml, mr - side), _clamp(top, mt, mb - side)
    return left, top, left + side, top + side


def magnifier_image(frozen, pointer, bright=None):
    """The magnifier's picture: the 15 x 15 pixels of frozen around the pointer, darkened
    outside bright, black beyond the screen, each 8 x 8, in a dark and a light frame, the
    pointer's own ringed dark and light."""
    view = frozen.point(lambda v: max(v - DARKENING, 0))
    if bright is not None:
        view.paste(frozen.crop(bright), bright[:2])
    half = MAGNIFIER_CELLS // 2
    cells = Image.new("RGB", (MAGNIFIER_CELLS, MAGNIFIER_CELLS))
    cells.paste(view.crop((pointer[0] - half, pointer[1] - half, pointer[0] + half + 1,
                           pointer[1] + half + 1)))   # crop fills beyond the screen with black
    z = MAGNIFIER_ZOOM
    image = Image.new("RGB", (MAGNIFIER_SIDE, MAGNIFIER_SIDE), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle((1, 1, MAGNIFIER_SIDE - 2, MAGNIFIER_SIDE - 2), outline=LIGHT)
    image.paste(cells.resize((MAGNIFIER_CELLS * z, MAGNIFIER_CELLS * z), Image.NEAREST), (2, 2))
    mid = 2 + half * z
    draw.rectangle((mid, mid, mid + z - 1, mid + z - 1), outline=(0, 0, 0))
    draw.rectangle((mid + 1, mid + 1, mid + z - 2, mid + z - 2), outline=LIGHT)
    return image


def readout_text(selection):
    left, top, right, bottom = selection
    return f"{right - left} × {bottom - top}"


def readout_image(text):
    """The size readout: light dots on a dark box in a light frame."""
    dot, pad = READOUT_DOT, READOUT_PAD
    w, h = 2 * pad + (6 * len(text) - 1) * dot, 2 * pad + 7 * dot
    image = Image.new("RGB", (w, h), READOUT_BOX)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, w - 1, h - 1), outline=READOUT_FRAME)
    for i, ch in enumerate(text):
        for row, bits in enumerate(READOUT_GLYPHS[ch]):
            for col in range(5):
                if bits & (0x10 >> col):
                    x, y = pad + (6 * i + col) * dot, pad + row * dot
                    draw.rectangle((x, y, x + dot - 1, y + dot - 1), fill=LIGHT)
    return image


def readout_box(selection, size, monitor=None):
    """Where the readout of the selection stands on a screen of size (w, h), inside `monitor`
    (the pointer's; default the whole screen): above the selection, else below it, else inside
    its top left corner, kept on the monitor."""
    w, h = readout_image(readout_text(selection)).size
    ml, mt, mr, mb = monitor or (0, 0, *size)
    left, top, right, bottom = selection
    near = (max(left, ml), max(top, mt), min(right, mr), min(bottom, mb))
    if near[0] >= near[2] or near[1] >= near[3]:
        near = selection
    x = _clamp(near[0], ml, mr - w)
    tops = [near[1] - READOUT_GAP - h, near[3] + READOUT_GAP, near[1] + READOUT_GAP]
    y = next((t for t in tops if t >= mt and t + h <= mb), _clamp(tops[2], mt, mb - h))
    return x, y, x + w, y + h


def overlay_shows(frozen, cross=None, bright=None, pointer=None, selection=None, monitor=None):
    """overlay_view with the magnifier at pointer and, for a selection (a drag), its readout
    over it, both inside `monitor` (the pointer's; default the whole screen)."""
    view = overlay_view(frozen, cross=cross, bright=bright)
    if pointer is not None:
        view.paste(magnifier_image(frozen, pointer, bright),
                   magnifier_box(pointer, frozen.size, monitor)[:2])
    if selection is not None:
        view.paste(readout_image(readout_text(selection)),
                   readout_box(selection, frozen.size, monitor)[:2])
    return view


class Suite:
    """The command line, the one WineSession and the time limits of a GUI test run."""

    options = None
    session_args = {}   # WineSession's size and desktop name
    session = None
    session_error = None
    deadline = None

    @classmethod
    def wine_session(cls):
        """The run's Xvfb and Wine prefix, made for the first case that needs them."""
        if cls.session_error:
            raise cls.session_error
        if cls.session is None:
            session = WineSession(keep_root=cls.options.keep, **cls.session_args)
            try:
                session.start()
            except Exception as exc:
                session.close()
                cls.session_error = RuntimeError(f"no Xvfb or Wine prefix: {exc}")
                raise
            cls.session = session
        return cls.session

    @classmethod
    def close(cls):
        if cls.session:
            cls.session.close()
            cls.session = None


class CaseTimeout(WaitTimeout):
    pass


def _case_over(_signum, _frame):
    raise CaseTimeout("the case ran over its time (--case-timeout / --run-timeout)")


class CapzeltTestCase(unittest.TestCase):
    """A fresh folder with Capzelt.exe, a fresh showpic and a fresh Wine server (so a fresh
    virtual desktop) for every case; one Xvfb and Wine prefix serve the whole run."""

    EXE_NAME = CapzeltFolder.EXE_NAME
    START_TIMEOUT = 40   # a program's start, the first in a new virtual desktop included
    FILE_TIMEOUT = 20    # a picture after its key
    BOX_TIMEOUT = 20     # a window to show up or go

    def setUp(self):
        left = int(Suite.deadline - time.monotonic())
        if left < 10:
            self.fail("the run's time is up (--run-timeout)")
        signal.signal(signal.SIGALRM, _case_over)
        signal.alarm(min(Suite.options.case_timeout, left))
        self.addCleanup(signal.alarm, 0)
        self.s = Suite.wine_session()
        self.s.stop_wine()
        self._folders = []
        self.addCleanup(self._end_case)
        self.s.park_pointer()  # no tooltip from a pointer left on the tray icon
        self.app = CapzeltFolder(self.s, Suite.options.exe)
        self._folders.append(self.app.folder)
        self.helper = Helper(self.s, Suite.options.showpic)
        self._folders.append(self.helper.folder)
        self.proc = None

    def _end_case(self):
        signal.alarm(0)  # the case's time limit must not cut its clean-up short
        try:
            self.s.stop_wine()
        finally:
            self.wine_stopped()
            if not Suite.options.keep:
                for folder in self._folders:
                    shutil.rmtree(folder, ignore_errors=True)

    def wine_stopped(self):
        """Called at the end of every case, once no Wine process is left and before the case's
        folders go."""

    # -- the program --

    def reg(self, *args):
        """Wine's reg.exe with `args` in the prefix: (exit code, what it printed)."""
        done = subprocess.run([WINE64, "reg", *args], env=self.s.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60,
                              start_new_session=True)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def at_scale(self, dpi):
        """Wine at `dpi` (96 = 100 %) for the programs started from now on: it takes the scale
        from the prefix's LogPixels when its server starts. The case's end puts 100 % back."""
        self.addCleanup(self.reg, "delete", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/f")
        self.s.stop_wine()
        self.assertEqual(self.reg("add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                                  "/t", "REG_DWORD", "/d", str(dpi), "/f")[0], 0)
        self.s.stop_wine()

    def start_capzelt(self):
        """Starts the program and waits until its start-up is done and its tray icon shows."""
        proc = self.app.start()
        self.proc = proc
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)
        self.assertTrue(proc.alive(), f"Capzelt ended at start with code {proc.returncode}")
        self.taskbar()
        return proc

    # The X names of the keys that Helper.held_keys reports.
    MODIFIER_NAMES = {0xA0: "Shift_L", 0xA1: "Shift_R", 0xA2: "Control_L", 0xA3: "Control_R",
                      0xA4: "Alt_L", 0xA5: "Alt_R", 0x5B: "Super_L", 0x5C: "Super_R"}

    def release_held_keys(self, window):
        """Makes Windows' key state hold no modifier again, as X holds none between the
        harness's key presses, and waits until it holds none.

        Wine takes the keys held from the KeymapNotify that X sends when a window is mapped under
        the pointer, with the keys as they were at that moment. When the window opens on a
        chord (the overlay on Ctrl+Alt+X) and the chord's releases reach Wine before the
        window's thread handles that event, Wine marks the chord's modifiers held again, and no
        release ever follows: every later hot key comes with them and matches none, and a
        drag's release comes with Ctrl. A press and release of the keys Wine holds, on
        `window` (a Wine window), sets its state straight; Ctrl goes with Alt, so that no menu
        opens on a lone Alt."""
        held = [self.MODIFIER_NAMES[vk] for vk in self.helper.held_keys()]
        if not held:
            return
        print(f"harness: Windows' key state held {'+'.join(held)}; released")
        if any(k.startswith("Alt") for k in held) and not any(k.startswith("Control") for k in held):
            held.insert(0, "Control_L")
        self.s.key("+".join(held), window=window)
        wait_until(lambda: not self.helper.held_keys(), self.BOX_TIMEOUT,
                   "Windows' key state to hold no modifier", interval=0.2)

    def program_state(self):
        """A few words on the program's process, for failure messages."""
        proc = self.proc
        if proc is None:
            return "Capzelt not started"
        return "Capzelt running" if proc.alive() else f"Capzelt ended with code {proc.returncode}"

    def taskbar(self, timeout=None):
        """The X window of the virtual desktop's taskbar, which shows while a tray icon
        exists: the shell's strip along the bottom of the screen."""
        return wait_until(self.find_taskbar, timeout or self.START_TIMEOUT, "the taskbar",
                          interval=0.1)

    def find_taskbar(self):
        for wid in self.s.find_windows(cls="^explorer\\.exe$"):
            try:
                geometry = self.s.window_geometry(wid)
            except RuntimeError:  # gone again
                continue
            x, y, w, height = geometry
            # Taller at a larger scale; the desktop behind every window is the screen's height.
            if (x, w) == (0, self.s.width) and y + height == self.s.height and height < 100:
                self.s.taskbar_height = height
                return wid
        return None

    def open_menu(self):
        menu = self.s.open_tray_menu(self.EXE_NAME)
        self.assertIsNotNone(menu, "no tray menu opened from the tray icon")
        return menu

    # -- the settings window --

    def settings(self):
        """The settings window's state (Helper.inspect), or None."""
        return self.helper.inspect(SETTINGS_CAPTION)

    def settings_visible(self):
        rows = self.settings()
        return bool(rows) and rows[0]["visible"]

    def wait_settings(self, shown=True):
        """Waits until the settings window is shown (and its keyboard focus is placed) or
        hidden; returns its rows when shown."""
        if shown:
            def ready():
                rows = self.settings()
                return rows if rows and rows[0]["visible"] and any(
                    r["focus"] for r in rows[1:]) else None
            rows = wait_until(ready, self.BOX_TIMEOUT, "the settings window", interval=0.1)
            wait_until(lambda: self.s.find_windows(name=f"^{ere_escape(SETTINGS_CAPTION)}$"),
                       self.BOX_TIMEOUT, "the settings window on the X screen", interval=0.1)
            return rows
        wait_until(lambda: not self.settings_visible(), self.BOX_TIMEOUT,
                   "the settings window to close", interval=0.1)
        return None

    def settings_xwindow(self):
        return self.s.wait_window(name=f"^{ere_escape(SETTINGS_CAPTION)}$",
                                  timeout=self.BOX_TIMEOUT, what="the settings window")

    # -- the region overlay --

    def overlays(self):
        """[(caption, rectangle)] of the program's visible overlays."""
        return self.helper.top_windows(OVERLAY_CLASS)

    def wait_overlay(self):
        """Waits for the region overlay; returns its X window (a window of the program that
        covers the whole screen)."""
        return wait_until(lambda: overlay_window(self.s, self.EXE_NAME), self.BOX_TIMEOUT,
                          "the region overlay", interval=0.1)

    def wait_overlay_closed(self, wid):
        wait_until(lambda: wid not in self.s.find_windows(cls="."), self.BOX_TIMEOUT,
                   "the overlay to close", interval=0.1)
        wait_until(lambda: not self.overlays(), self.BOX_TIMEOUT,
                   "the overlay window to go", interval=0.1)

    def wait_screen(self, expected, what, box=None, timeout=None):
        """Waits until the X screen (or its part box) equals the RGB image expected, or one of
        the images when expected is a list; returns the one it equals."""
        state = {}
        choices = expected if isinstance(expected, list) else [expected]

        def same():
            shot = self.s.screenshot()
            shot = shot.crop(box) if box else shot
            for choice in choices:
                state["problem"] = exact_mismatch(shot, choice)
                if state["problem"] is None:
                    return choice
            return None
        try:
            return wait_until(same, timeout or self.BOX_TIMEOUT, what, interval=0.2)
        except WaitTimeout as exc:
            raise WaitTimeout(f"{exc}: {state.get('problem')}") from None

    # -- captures of the test picture --

    def press_for_picture(self, keys, ext, folder=None, window=None):
        """Presses keys (with the X focus on window, default the desktop) and waits for a new
        date-named picture with extension ext. Checks the name against the clock; returns
        (path, image as decoded)."""
        folder = folder or self.app.folder
        known = set(self.app.pictures(folder))
        before = datetime.datetime.now().replace(microsecond=0)
        self.s.key(keys, window=window)
        path, image = self.wait_picture(DATE_NAME + r"\." + ext, folder, known)
        after = datetime.datetime.now()
        stamp = parse_date_name(os.path.basename(path))
        self.assertIsNotNone(stamp, f"{path} is not named by date and time")
        self.assertTrue(before - datetime.timedelta(seconds=1) <= stamp
                        <= after + datetime.timedelta(seconds=1),
                        f"{os.path.basename(path)} is not the time of the capture "
                        f"({before:%H:%M:%S}..{after:%H:%M:%S})")
        return path, image

    def assert_full_screen_picture(self, image, fmt, box, screen, lossless):
        """image is the whole screen: the size of the virtual desktop, the test picture where
        showpic covers the screen (box), and the rest as the X screen showed it."""
        self.assertEqual(image.format, fmt)
        self.assertEqual(image.size, (self.s.width, self.s.height))
        rgb = image.convert("RGB")
        check = exact_mismatch if lossless else lossy_mismatch
        problem = check(rgb.crop(box), pattern_image(box))
        self.assertIsNone(problem, f"test picture area {box}: {problem}")
        problem = check(rgb, screen)
        self.assertIsNone(problem, f"against the X screen: {problem}")

    def capture_test_picture(self, ext, fmt, lossless):
        """The test picture on the screen, PrintScreen, and the checks of the written file."""
        _, box = self.helper.show_fullscreen(self.START_TIMEOUT)
        self.s.focus(self.s.desktop_window())
        screen = self.s.stable_screenshot()
        path, image = self.press_for_picture("Print", ext)
        self.assert_full_screen_picture(image, fmt, box, screen, lossless)
        return path, image

    def capture_test_window(self, ext, fmt, lossless):
        """A window with the test picture in front, Alt+PrintScreen, and the checks of the
        written file: the window's outer rectangle as the screen shows it."""
        _, info = self.helper.show_window(200, 150, 400, 300, title="picwin")
        wid = self.s.wait_window(name="^picwin$")
        self.s.focus(wid)  # activating it may redraw its frame
        screen = self.s.stable_screenshot()
        path, image = self.press_for_picture("alt+Print", ext, window=wid)
        self.assertEqual(image.format, fmt)
        left, top, right, bottom = info["window"]
        self.assertEqual(image.size, (right - left, bottom - top))
        rgb = image.convert("RGB")
        check = exact_mismatch if lossless else lossy_mismatch
        problem = check(rgb, screen.crop(info["window"]))
        self.assertIsNone(problem, f"against the X screen: {problem}")
        client = info["client"]
        inner = (client[0] - left, client[1] - top, client[2] - left, client[3] - top)
        problem = check(rgb.crop(inner), pattern_image(client))
        self.assertIsNone(problem, f"client area: {problem}")
        return path, image

    # -- pictures and balloons --

    def wait_picture(self, regex, folder=None, known=()):
        return wait_for_image(folder or self.app.folder, regex, self.FILE_TIMEOUT, known)

    def shell_windows(self):
        return set(self.s.find_windows(cls="^explorer\\.exe$"))

    def error_balloon(self, before, screen_before=None):
        """The geometry of an error balloon (a window of the shell's not among `before` that
        shows the red error icon), or None. With screen_before (a screenshot taken with
        `before`), only red pixels that were not there before count."""
        shot = None
        for wid in self.shell_windows() - set(before):
            try:
                x, y, w, bh = self.s.window_geometry(wid)
            except RuntimeError:  # gone again
                continue
            shot = shot or self.s.screenshot()
            rect = (x, y, x + w, y + bh)
            old = screen_before.crop(rect) if screen_before else None
            if red_pixels(shot.crop(rect), old) >= 20:
                return x, y, w, bh
        return None

    def wait_error_balloon(self, before, screen_before=None, timeout=None):
        """Waits for the error balloon (error_balloon) and checks that it stands above the
        tray icon; returns its geometry."""
        x, y, w, bh = wait_until(lambda: self.error_balloon(before, screen_before),
                                 timeout or self.FILE_TIMEOUT, "the error balloon", interval=0.2)
        icon_x, icon_y = self.s.tray_icon_position()
        self.assertTrue(x < icon_x < x + w + 20 and y + bh <= icon_y,
                        f"balloon at {(x, y, w, bh)} is not above the tray icon")
        return x, y, w, bh

    def message_box(self, caption):
        """Waits for the message box with that caption; returns (X window, texts of its
        static controls)."""
        wid = self.s.wait_window(name=f"^{ere_escape(caption)}$", timeout=self.BOX_TIMEOUT,
                                 what=f"the message box {caption!r}")
        rows = wait_until(lambda: self.helper.window_texts(caption), self.BOX_TIMEOUT,
                          f"the controls of {caption!r}")
        texts = [r[4] for r in rows if r[0] == "child" and r[1].lower() == "static" and r[4]]
        return wid, texts

    def dismiss(self, wid, caption):
        self.s.key("Return", window=wid)
        wait_until(lambda: not self.s.find_windows(name=f"^{ere_escape(caption)}$"),
                   self.BOX_TIMEOUT, f"the message box {caption!r} to close")


def _is_red(pixel):
    r, g, b = pixel
    return r >= 140 and r - g >= 100 and r - b >= 100


def red_pixels(image, before=None):
    """How many pixels of image are red (the error icon's red); with before (a crop of the
    same place earlier), only those that were not red then."""
    now = image.convert("RGB").getdata()
    if before is None:
        return sum(1 for p in now if _is_red(p))
    return sum(1 for old, new in zip(before.convert("RGB").getdata(), now)
               if _is_red(new) and not _is_red(old))


def overlay_window(session, exe_name):
    """The X window of the region overlay (a window of the program that covers the whole
    screen), or None."""
    for wid in session.find_windows(cls=f"^{ere_escape(exe_name)}$"):
        try:
            if session.window_geometry(wid) == (0, 0, session.width, session.height):
                return wid
        except RuntimeError:  # gone again
            continue
    return None


def run_suite(module_name, description, argv, case_timeout=180, run_timeout=720,
              session_args=None, before_close=None):
    """Parses the command line (--exe, --showpic, time limits, unittest's own arguments), runs
    the module's test cases in one WineSession (made with session_args) and returns the exit
    status. before_close, when given, is called before the session is closed, on every path
    (an interrupted case skips its own clean-up)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--exe", required=True, help="the x86_64 Capzelt.exe")
    parser.add_argument("--showpic", required=True, help="the x86_64 showpic.exe")
    parser.add_argument("--case-timeout", type=int, default=case_timeout,
                        help="seconds one case may take (default %(default)s)")
    parser.add_argument("--run-timeout", type=int, default=run_timeout,
                        help="seconds the whole run may take (default %(default)s)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the session folder (pictures, logs; not the Wine prefix)")
    options, rest = parser.parse_known_args(argv[1:])
    for path in (options.exe, options.showpic):
        if not os.path.isfile(path):
            parser.error(f"{path} does not exist")
    options.exe = os.path.abspath(options.exe)
    options.showpic = os.path.abspath(options.showpic)
    Suite.options = options
    Suite.session_args = session_args or {}
    Suite.deadline = time.monotonic() + options.run_timeout
    try:
        program = unittest.main(module=module_name, argv=[argv[0], *rest], exit=False)
    finally:
        try:
            if before_close:
                before_close()
        finally:
            Suite.close()
    result = program.result
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1
