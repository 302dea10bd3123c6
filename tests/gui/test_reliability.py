#!/usr/bin/python3
"""Stress and fault tests: the real Capzelt.exe under Wine in a private Xvfb.

    /usr/bin/python3 tests/gui/test_reliability.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Stress: PrintScreen pressed 200 times as fast as xdotool sends it gives 200 distinct, complete
pictures, and the program still answers afterwards. Faults: a full disk, a read-only folder, a
save folder removed between two captures and a settings file removed, made read-only or filled
with garbage; each is followed by a capture once the fault is gone.

The faults that need a file system of their own (a small tmpfs, a read-only bind mount) need
mount(8) and the right to use it (root); without them those cases are skipped and say why.
Every mount is undone on every path, before the session's folder is removed.

At the end the run prints its reliability figures: captures stressed, faults tried and pictures
lost (a capture that should have written a picture and did not).
"""

import argparse
import atexit
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

EXE_NAME = h.CapzeltFolder.EXE_NAME
WIDTH, HEIGHT = 640, 480  # a small desktop keeps 200 pictures quick to write and check
CASE_TIMEOUT = 240        # seconds for a whole case, whatever it waits on
RUN_TIMEOUT = 840         # the whole run: ends before the test driver's limit (900 s) strikes
START_TIMEOUT = 40        # a program's start, the first in a new virtual desktop included
FILE_TIMEOUT = 20         # a picture after its hot key
BATCH_TIMEOUT = 90        # a batch of pictures after its hot keys
BALLOON_TIMEOUT = 20      # the error balloon after its hot key

STRESS_KEYS = 200         # PrintScreens of the stress case
STRESS_BATCH = 50         # sent in one xdotool command each

_options = None
_session = None
_session_error = None
_run_deadline = None

# The run's reliability figures.
figures = {"captures stressed": 0, "faults tried": 0, "pictures lost": 0}


def _wine_session():
    """The run's Xvfb and Wine prefix, made for the first case that needs them."""
    global _session, _session_error
    if _session_error:
        raise _session_error
    if _session is None:
        session = h.WineSession(width=WIDTH, height=HEIGHT, desktop="capzelt-rel",
                                keep_root=_options.keep)
        try:
            session.start()
        except Exception as exc:
            session.close()
            _session_error = RuntimeError(f"no Xvfb or Wine prefix: {exc}")
            raise
        _session = session
    return _session


def tearDownModule():
    Mount.undo_all()
    if _session:
        _session.close()


class _CaseTimeout(h.WaitTimeout):
    pass


def _case_over(_signum, _frame):
    raise _CaseTimeout("the case ran over its time (--case-timeout / --run-timeout)")


# --- mounts ------------------------------------------------------------------------------------

class MountUnavailable(Exception):
    """mount(8) is missing or refused: the case is skipped."""


class Mount:
    """A mount made for a case: undone by the case's cleanup, or at exit (before the harness
    removes the session's folder) when the case was cut short."""

    _active = []

    def __init__(self, target):
        self.target = target

    @staticmethod
    def _run(*args):
        try:
            done = subprocess.run(list(args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=30)
        except (OSError, subprocess.TimeoutExpired) as exc:
            return False, str(exc)
        return done.returncode == 0, done.stderr.decode(errors="replace").strip()

    @classmethod
    def make(cls, *args, target):
        """Runs `mount *args` for target; MountUnavailable when mount fails."""
        ok, err = cls._run("mount", *args)
        if not ok:
            raise MountUnavailable(f"mount {' '.join(args)} failed: {err}")
        m = cls(target)
        cls._active.append(m)
        return m

    @classmethod
    def tmpfs(cls, target, size):
        return cls.make("-t", "tmpfs", "-o", f"size={size}", "tmpfs", target, target=target)

    @classmethod
    def read_only_bind(cls, source, target):
        m = cls.make("--bind", source, target, target=target)
        try:
            m.remount("bind,ro")
        except MountUnavailable:
            m.undo()
            raise
        return m

    def remount(self, options):
        ok, err = self._run("mount", "-o", f"remount,{options}", self.target)
        if not ok:
            raise MountUnavailable(f"mount -o remount,{options} {self.target} failed: {err}")

    def undo(self):
        if self not in Mount._active:
            return
        ok, err = self._run("umount", self.target)
        if not ok:  # busy: detach it now, the kernel frees it when the last user goes
            ok, err = self._run("umount", "-l", self.target)
        if not ok:
            raise RuntimeError(f"umount {self.target} failed: {err}")
        Mount._active.remove(self)

    @classmethod
    def undo_all(cls):
        for m in reversed(list(cls._active)):
            try:
                m.undo()
            except Exception as exc:  # undo the others
                print(f"test_reliability: {exc}")


# Registered after the harness's exit hook, so it runs first: mounts go before the folders.
atexit.register(Mount.undo_all)


# --- the cases ---------------------------------------------------------------------------------

def _is_red(pixel):
    r, g, b = pixel
    return r >= 140 and r - g >= 100 and r - b >= 100


def _new_red_pixels(before, after):
    """How many pixels are red in after and were not in before (two crops of one place)."""
    return sum(1 for old, new in zip(before.getdata(), after.getdata())
               if _is_red(new) and not _is_red(old))


class ReliabilityCase(unittest.TestCase):
    """A fresh folder with Capzelt.exe and a fresh Wine server for every case."""

    def setUp(self):
        left = int(_run_deadline - time.monotonic())
        if left < 10:
            self.fail("the run's time is up (--run-timeout)")
        signal.signal(signal.SIGALRM, _case_over)
        signal.alarm(min(_options.case_timeout, left))
        self.addCleanup(signal.alarm, 0)
        self.s = _wine_session()
        self.s.stop_wine()
        self._folders = []
        self.addCleanup(self._end_case)
        self.s.park_pointer()  # no tooltip from a pointer left on the tray icon
        self.app = h.CapzeltFolder(self.s, _options.exe)
        self._folders.append(self.app.folder)
        self.helper = h.Helper(self.s, _options.showpic)
        self._folders.append(self.helper.folder)
        self.proc = None

    def _end_case(self):
        try:
            self.s.stop_wine()  # first: no Wine process keeps a mount busy
        finally:
            Mount.undo_all()
            if not _options.keep:
                for folder in self._folders:
                    shutil.rmtree(folder, ignore_errors=True)

    def mount_or_skip(self, make):
        try:
            return make()
        except MountUnavailable as exc:
            self.skipTest(f"cannot mount here ({exc}); this fault needs root and mount(8)")

    # -- steps --

    def start_capzelt(self):
        self.proc = self.app.start()
        self.helper.wait_idle(EXE_NAME, START_TIMEOUT)
        self.assertTrue(self.proc.alive(),
                        f"Capzelt ended at start with code {self.proc.returncode}")
        return self.proc

    def show_picture(self):
        """The test picture over the screen; returns the box of the screen that shows it."""
        _, box = self.helper.show_fullscreen(START_TIMEOUT)
        return box

    def assert_alive(self):
        self.assertTrue(self.proc.alive(), f"Capzelt ended with code {self.proc.returncode}")
        self.helper.wait_idle(EXE_NAME, START_TIMEOUT)

    def capture(self, ext, folder, box=None, hide=None):
        """PrintScreen, and the new date-named picture with extension ext in folder: complete,
        decodable, the size of the screen and (with box) the test picture in box, but for the
        rectangle hide (x, y, w, h: a balloon still on the screen). Returns its path."""
        known = set(h.list_files(folder, r".*"))
        self.s.key("Print")
        try:
            path, image = h.wait_for_image(folder, h.DATE_NAME + r"(_\d+)?\." + ext,
                                           FILE_TIMEOUT, known)
        except h.WaitTimeout:
            figures["pictures lost"] += 1
            raise
        fmt = {"jpg": "JPEG", "bmp": "BMP", "png": "PNG"}[ext]
        self.assertEqual(image.format, fmt)
        self.assertEqual(image.size, (self.s.width, self.s.height))
        if box is not None:
            self.assert_test_picture(image, box, ext == "jpg", hide, os.path.basename(path))
        return path

    def assert_test_picture(self, image, box, lossy, hide=None, name="the picture"):
        """The screen picture image shows the test picture in box, but for hide."""
        rgb = image.convert("RGB")
        reference = h.pattern_image(box)
        if hide is not None:
            # The balloon, with room for the ringing of a lossy encoding around it.
            x, y, w, bh = hide
            margin = 8 if lossy else 0
            area = (max(x - margin, box[0]), max(y - margin, box[1]),
                    min(x + w + margin, box[2]), min(y + bh + margin, box[3]))
            if area[0] < area[2] and area[1] < area[3]:
                local = (area[0] - box[0], area[1] - box[1], area[2] - box[0],
                         area[3] - box[1])
                rgb.paste(reference.crop(local), area[:2])
        check = h.lossy_mismatch if lossy else h.exact_mismatch
        problem = check(rgb.crop(box), reference)
        self.assertIsNone(problem, f"{name}: {problem}")

    def balloon_after(self, keys="Print"):
        """Presses keys and waits for the error balloon: a new window of the shell's above the
        tray icon that shows the red error icon (red pixels that were not on the screen before
        the key). Returns its rectangle (x, y, w, h)."""
        shell = "^explorer\\.exe$"
        before = set(self.s.find_windows(cls=shell))
        screen_before = self.s.screenshot()
        self.s.key(keys)

        def balloon():
            shot = None
            for wid in self.s.find_windows(cls=shell):
                if wid in before:
                    continue
                try:
                    x, y, w, bh = self.s.window_geometry(wid)
                except RuntimeError:  # gone again
                    continue
                shot = shot or self.s.screenshot()
                rect = (x, y, x + w, y + bh)
                if _new_red_pixels(screen_before.crop(rect), shot.crop(rect)) >= 20:
                    return x, y, w, bh
            return None
        x, y, w, bh = h.wait_until(balloon, BALLOON_TIMEOUT, "the error balloon", interval=0.2)
        icon_x, icon_y = self.s.tray_icon_position()
        self.assertTrue(x < icon_x < x + w + 20 and y + bh <= icon_y,
                        f"balloon at {(x, y, w, bh)} is not above the tray icon")
        return x, y, w, bh


class Stress(ReliabilityCase):

    NAME = re.compile(h.DATE_NAME + r"(?:_(\d+))?\.bmp")

    def test_200_printscreens_give_200_distinct_complete_pictures(self):
        pics = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"SavePath": h.win_path(pics), "PicFormat": 1,
                                      "NameFormat": 0})
        box = self.show_picture()
        self.start_capzelt()
        reference = h.pattern_image(box)
        start = datetime.datetime.now().replace(microsecond=0)
        checked = set()
        sent = 0
        desktop = self.s.desktop_window()
        while sent < STRESS_KEYS:
            batch = min(STRESS_BATCH, STRESS_KEYS - sent)
            self.s.focus(desktop)
            self.s.xdotool("key", "--delay", "0", *["Print"] * batch)
            sent += batch
            figures["captures stressed"] += batch
            try:
                h.wait_until(lambda: len(h.list_files(pics, r".+\.bmp")) >= sent,
                             BATCH_TIMEOUT, f"{sent} pictures", interval=0.1)
            except h.WaitTimeout:
                got = len(h.list_files(pics, r".+\.bmp"))
                figures["pictures lost"] += sent - got
                self.fail(f"{sent} PrintScreens sent, {got} pictures written")
            # Each new picture complete, decodable and showing the screen; the folder holds
            # nothing else.
            for name in h.list_files(pics, r".*"):
                if name in checked:
                    continue
                self.assertRegex(name, self.NAME)
                path = os.path.join(pics, name)
                image = h.wait_until(lambda: self._complete(path), FILE_TIMEOUT,
                                     f"{name} to be complete")
                self.assertEqual(image.format, "BMP", name)
                self.assertEqual(image.size, (WIDTH, HEIGHT), name)
                problem = h.exact_mismatch(image.convert("RGB").crop(box), reference)
                self.assertIsNone(problem, f"{name}: {problem}")
                checked.add(name)
        end = datetime.datetime.now()
        self.assert_alive()
        names = h.list_files(pics, r".*")
        self.assertEqual(len(names), STRESS_KEYS, "more pictures than PrintScreens")
        # Names: the capture's second, then _2, _3, ... without a gap for the same second.
        by_second = {}
        for name in names:
            m = self.NAME.fullmatch(name)
            stamp = datetime.datetime(*map(int, m.groups()[:6]))
            self.assertTrue(start - datetime.timedelta(seconds=1) <= stamp
                            <= end + datetime.timedelta(seconds=1),
                            f"{name} is not a time of the run ({start:%H:%M:%S}..{end:%H:%M:%S})")
            by_second.setdefault(stamp, []).append(int(m.group(7) or 1))
        for stamp, numbers in by_second.items():
            self.assertEqual(sorted(numbers), list(range(1, len(numbers) + 1)),
                             f"names of {stamp:%H:%M:%S}")
        # Still responsive: one more PrintScreen writes one more picture.
        self.capture("bmp", pics, box)
        figures["captures stressed"] += 1
        self.assertEqual(len(h.list_files(pics, r".*")), STRESS_KEYS + 1)
        self.assert_alive()

    @staticmethod
    def _complete(path):
        """The decoded picture once the file is complete (its size holds and PIL reads it)."""
        size = os.path.getsize(path)
        try:
            image = Image.open(path)
            image.load()
        except (OSError, SyntaxError, ValueError):
            return None
        if os.path.getsize(path) != size:
            return None
        return image


def read_bytes(path):
    """The bytes of a file, or None when there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class Faults(ReliabilityCase):

    # -- a full disk --

    def full_disk(self, fmt, ext, free):
        """A small file system of its own, filled up but for `free` bytes, as the save folder:
        the balloon and no file; with room again, the next capture works."""
        disk = os.path.join(self.app.folder, "disk")
        os.mkdir(disk)
        self.mount_or_skip(lambda: Mount.tmpfs(disk, "4m"))  # room for a BMP of the screen
        pics = os.path.join(disk, "pics")
        os.mkdir(pics)
        filler = os.path.join(disk, "filler")
        st = os.statvfs(disk)
        with open(filler, "wb") as f:
            f.write(b"\xa5" * (st.f_bavail * st.f_frsize - free))
        st = os.statvfs(disk)
        self.assertEqual(st.f_bavail * st.f_frsize, free, "the disk is not filled as planned")
        self.app.write_settings(save={"SavePath": h.win_path(pics), "PicFormat": fmt})
        box = self.show_picture()
        self.start_capzelt()
        figures["faults tried"] += 1
        balloon = self.balloon_after()
        self.assertEqual(os.listdir(pics), [], "a partial picture was left on the full disk")
        self.assert_alive()
        self.assertEqual(os.listdir(pics), [], "a partial picture was left on the full disk")
        # Room again: the next capture works.
        os.remove(filler)
        path = self.capture(ext, pics, box, hide=balloon)
        self.assertGreater(os.path.getsize(path), free,
                           "the picture would have fitted on the full disk")
        self.assertEqual(os.listdir(pics), [os.path.basename(path)])

    def test_full_disk_jpeg(self):
        self.full_disk(0, "jpg", free=8192)   # a part of the picture fits

    def test_full_disk_bmp(self):
        self.full_disk(1, "bmp", free=8192)

    def test_full_disk_png(self):
        self.full_disk(2, "png", free=0)      # the test picture packs into a few KB

    # -- a read-only folder --

    def read_only(self, fmt, ext, sub):
        """The save folder (or, with sub, the folder that holds it) on a read-only mount: the
        balloon and nothing written; writable again, the next capture works."""
        source = os.path.join(self.app.folder, "source")
        target = os.path.join(self.app.folder, "readonly")
        os.mkdir(source)
        os.mkdir(target)
        mount = self.mount_or_skip(lambda: Mount.read_only_bind(source, target))
        pics = os.path.join(target, sub) if sub else target
        self.app.write_settings(save={"SavePath": h.win_path(pics), "PicFormat": fmt})
        box = self.show_picture()
        self.start_capzelt()
        figures["faults tried"] += 1
        balloon = self.balloon_after()
        self.assertEqual(os.listdir(source), [], "something was written to a read-only folder")
        self.assert_alive()
        mount.remount("bind,rw")
        path = self.capture(ext, pics, box, hide=balloon)
        self.assertEqual(os.listdir(pics), [os.path.basename(path)])
        self.assertEqual(os.listdir(source), [sub] if sub else [os.path.basename(path)])

    def test_read_only_folder(self):
        self.read_only(1, "bmp", sub=None)

    def test_read_only_folder_whose_subfolder_is_missing(self):
        self.read_only(2, "png", sub="pics")

    # -- the save folder removed between two captures --

    def test_save_folder_deleted_between_captures(self):
        pics = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"SavePath": h.win_path(pics), "PicFormat": 2})
        box = self.show_picture()
        self.start_capzelt()
        self.capture("png", pics, box)
        shutil.rmtree(pics)
        figures["faults tried"] += 1
        path = self.capture("png", pics, box)
        self.assertEqual(os.listdir(pics), [os.path.basename(path)])
        self.assert_alive()

    # -- the settings file removed, read-only or garbage --

    def capture_somewhere(self, places, box):
        """PrintScreen, and the new date-named picture in one of places [(folder, ext)]:
        complete, the size of the screen, the test picture in box. Returns (folder, ext)."""
        known = {folder: set(h.list_files(folder, r".*")) for folder, _ in places}
        self.s.key("Print")

        def new_picture():
            for folder, ext in places:
                for name in h.list_files(folder, h.DATE_NAME + r"(_\d+)?\." + ext):
                    if name not in known[folder]:
                        return folder, ext, name
            return None
        try:
            folder, ext, name = h.wait_until(new_picture, FILE_TIMEOUT,
                                             f"a picture in one of {places}")
        except h.WaitTimeout:
            figures["pictures lost"] += 1
            raise
        _, image = h.wait_for_image(folder, re.escape(name), FILE_TIMEOUT)
        self.assertEqual(image.format, {"jpg": "JPEG", "bmp": "BMP", "png": "PNG"}[ext])
        self.assertEqual(image.size, (WIDTH, HEIGHT))
        self.assert_test_picture(image, box, ext == "jpg", name=name)
        return folder, ext

    def good_settings(self):
        """Settings that send PNG pictures to the subfolder pics, a first capture with them
        and the test picture's box."""
        pics = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"SavePath": h.win_path(pics), "PicFormat": 2,
                                      "NameFormat": 0})
        box = self.show_picture()
        self.start_capzelt()
        self.capture("png", pics, box)
        return pics, box

    def test_ini_deleted(self):
        pics, box = self.good_settings()
        os.remove(self.app.ini)
        figures["faults tried"] += 1
        for _ in range(2):  # the defaults: JPEG beside the program
            self.assertEqual(self.capture_somewhere([(self.app.folder, "jpg"), (pics, "png")],
                                                    box), (self.app.folder, "jpg"))
        self.assertFalse(os.path.exists(self.app.ini), "a capture made Capzelt.ini")
        self.assert_alive()

    def test_ini_read_only(self):
        pics, box = self.good_settings()
        os.chmod(self.app.ini, 0o444)  # Wine's read-only attribute
        # Root ignores the mode bits: a read-only bind mount on the file itself.
        self.mount_or_skip(lambda: Mount.read_only_bind(self.app.ini, self.app.ini))
        content = read_bytes(self.app.ini)
        figures["faults tried"] += 1
        for _ in range(2):  # the settings are still read
            self.assertEqual(self.capture_somewhere([(pics, "png"), (self.app.folder, "jpg")],
                                                    box), (pics, "png"))
        self.assertEqual(read_bytes(self.app.ini), content)
        self.assert_alive()

    # Garbage, with the good values before or after it: binary bytes (NULs, bytes that are no
    # character in the code page, a UTF-16 byte-order mark in the middle), a 100 KB line, a
    # 100 KB value, a broken section header and no final newline.
    GARBAGE = {
        "binary": bytes(range(256)) * 64,
        "long line": b"x" * 100_000,
        "long value": b"PicFormat=" + b"9" * 100_000,
        "broken lines": b"[Save\r\nPicFormat=1\r\n=\r\n[[]]\r\n\x00=\x00\r\n;PicFormat=0",
    }

    def test_ini_garbage(self):
        pics, box = self.good_settings()
        good = b"[Save]\r\nSavePath=" + h.win_path(pics).encode() + b"\r\nPicFormat=2"
        places = [(pics, "png"), (self.app.folder, "jpg")]
        seen = []
        for name, garbage in self.GARBAGE.items():
            for first in (True, False):
                # Garbage last leaves no final newline; values last leave none either.
                content = good + b"\r\n" + garbage if first else garbage + b"\r\n" + good
                with self.subTest(garbage=name, values="before" if first else "after"):
                    with open(self.app.ini, "wb") as f:
                        f.write(content)
                    figures["faults tried"] += 1
                    where = self.capture_somewhere(places, box)
                    seen.append(f"{name}/{'before' if first else 'after'}: "
                                f"{'set values' if where == places[0] else 'defaults'}")
                    self.assertEqual(read_bytes(self.app.ini), content,
                                     "the capture changed the settings file")
                    self.assertTrue(self.proc.alive(), "Capzelt ended")
        print("\n  " + "; ".join(seen), file=sys.stderr)
        self.assert_alive()


def main(argv):
    global _options, _run_deadline
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True, help="the x86_64 Capzelt.exe")
    parser.add_argument("--showpic", required=True, help="the x86_64 showpic.exe")
    parser.add_argument("--case-timeout", type=int, default=CASE_TIMEOUT,
                        help="seconds one case may take (default %(default)s)")
    parser.add_argument("--run-timeout", type=int, default=RUN_TIMEOUT,
                        help="seconds the whole run may take (default %(default)s)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the session folder (pictures, logs; not the Wine prefix)")
    _options, rest = parser.parse_known_args(argv[1:])
    _run_deadline = time.monotonic() + _options.run_timeout
    for path in (_options.exe, _options.showpic):
        if not os.path.isfile(path):
            parser.error(f"{path} does not exist")
    _options.exe = os.path.abspath(_options.exe)
    _options.showpic = os.path.abspath(_options.showpic)
    program = unittest.main(module=__name__, argv=[argv[0], *rest], exit=False)
    result = program.result
    print("reliability: " + ", ".join(f"{k} {v}" for k, v in figures.items()))
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
