#!/usr/bin/python3
"""Stress and fault tests: the real Capzelt.exe under Wine in a private Xvfb.

    /usr/bin/python3 tests/gui/test_reliability.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Stress: PrintScreen pressed 200 times as fast as xdotool sends it gives 200 distinct, complete
pictures, and the program still answers afterwards. Faults: a full disk, a read-only folder, a
save folder removed between two captures and a settings file removed, made read-only or filled
with garbage; each is followed by a capture once the fault is gone. Polite ends: `taskkill`
without /f and the session's end as Windows sends it (to every top-level window of the program)
end the program as its Exit does, or leave it working when the session goes on.

The faults that need a file system of their own (a small tmpfs, a read-only bind mount) need
mount(8) and the right to use it (root); without them those cases are skipped and say why.
Every mount is undone on every path, before the session's folder is removed.

At the end the run prints its reliability figures: captures stressed, faults tried and pictures
lost (a capture that should have written a picture and did not).
"""

import atexit
import datetime
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

WIDTH, HEIGHT = 640, 480  # a small desktop keeps 200 pictures quick to write and check
CASE_TIMEOUT = 240        # seconds for a whole case, whatever it waits on
BATCH_TIMEOUT = 90        # a batch of pictures after its hot keys

FORMATS = {"jpg": "JPEG", "bmp": "BMP", "png": "PNG"}  # PIL's name for each extension

END_TIMEOUT = 10          # seconds a polite end may take (a ghost stays for good)
ENDSESSION_CLOSEAPP = 0x1  # WM_ENDSESSION's lParam from a restart manager or an installer
ERROR_CAPTION = "错误"     # the box that says the program is already running
ABOUT_CAPTION = "关于"
OWNER_CLASS = "TApplication"  # the hidden window that owns all the others
WM_CLOSE = 0x10

STRESS_KEYS = 200         # PrintScreens of the stress case
STRESS_BATCH = 50         # sent in one xdotool command each

# The run's reliability figures.
figures = {"captures stressed": 0, "faults tried": 0, "pictures lost": 0}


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

class ReliabilityCase(h.CapzeltTestCase):
    """A fresh folder with Capzelt.exe and a fresh Wine server for every case."""

    def wine_stopped(self):
        Mount.undo_all()  # no Wine process keeps a mount busy any more

    def mount_or_skip(self, make):
        try:
            return make()
        except MountUnavailable as exc:
            self.skipTest(f"cannot mount here ({exc}); this fault needs root and mount(8)")

    # -- steps --

    def show_picture(self):
        """The test picture over the screen; returns the box of the screen that shows it."""
        _, box = self.helper.show_fullscreen(self.START_TIMEOUT)
        return box

    def assert_alive(self):
        self.assertTrue(self.proc.alive(), f"Capzelt ended with code {self.proc.returncode}")
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)

    def capture(self, ext, folder, box=None, hide=None):
        """PrintScreen, and the new date-named picture with extension ext in folder: complete,
        decodable, the size of the screen and (with box) the test picture in box, but for the
        rectangle hide (x, y, w, h: a balloon still on the screen). Returns its path."""
        known = set(h.list_files(folder, r".*"))
        self.s.key("Print")
        try:
            path, image = h.wait_for_image(folder, h.DATE_NAME + r"(_\d+)?\." + ext,
                                           self.FILE_TIMEOUT, known)
        except h.WaitTimeout:
            figures["pictures lost"] += 1
            raise
        self.assertEqual(image.format, FORMATS[ext])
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
        before = self.shell_windows()
        screen_before = self.s.screenshot()
        self.s.key(keys)
        return self.wait_error_balloon(before, screen_before)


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
        began = time.monotonic()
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
                image = h.wait_until(lambda: self._complete(path), self.FILE_TIMEOUT,
                                     f"{name} to be complete")
                self.assertEqual(image.format, "BMP", name)
                self.assertEqual(image.size, (WIDTH, HEIGHT), name)
                problem = h.exact_mismatch(image.convert("RGB").crop(box), reference)
                self.assertIsNone(problem, f"{name}: {problem}")
                checked.add(name)
        end = datetime.datetime.now()
        took = time.monotonic() - began
        self.assert_alive()
        names = h.list_files(pics, r".*")
        self.assertEqual(len(names), STRESS_KEYS,
                         f"{len(names)} pictures for {STRESS_KEYS} PrintScreens")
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
        print(f"\n  {STRESS_KEYS} pictures in {took:.1f} s, checks included; up to "
              f"{max(len(n) for n in by_second.values())} in one second", file=sys.stderr)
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
            folder, ext, name = h.wait_until(new_picture, self.FILE_TIMEOUT,
                                             f"a picture in one of {places}")
        except h.WaitTimeout:
            figures["pictures lost"] += 1
            raise
        _, image = h.wait_for_image(folder, re.escape(name), self.FILE_TIMEOUT)
        self.assertEqual(image.format, FORMATS[ext])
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

    # Garbage: binary bytes (all 256 byte values, NULs among them), a 100 KB line, broken
    # lines, each with the good values before or after it; a file that starts like UTF-16 text;
    # a 100 KB PicFormat value. No file ends in a newline.
    BINARY = bytes(range(256)) * 64
    BROKEN = b"[Save\r\nPicFormat=1\r\n=\r\n[[]]\r\n\x00=\x00\r\n;PicFormat=0"
    VALUES, FOLDER_ONLY, DEFAULTS = range(3)  # what a capture then finds in the file

    def garbage_files(self, pics):
        """(name, content, what the program reads from it)"""
        good = b"[Save]\r\nSavePath=" + h.win_path(pics).encode() + b"\r\nPicFormat=2"
        for name, garbage in (("binary", self.BINARY), ("100 KB line", b"x" * 100_000),
                              ("broken lines", self.BROKEN)):
            yield f"{name}, values before", good + b"\r\n" + garbage, self.VALUES
            yield f"{name}, values after", garbage + b"\r\n" + good, self.VALUES
        # A file that starts with a UTF-16 byte-order mark is read as UTF-16: no values.
        yield "UTF-16 byte-order mark, then binary, then values", (
            b"\xff\xfe" + self.BINARY + b"\r\n" + good), self.DEFAULTS
        # A number too large for an integer is no format: the default one (JPEG).
        yield "100 KB PicFormat value", good[:good.rindex(b"\r\n")] + (
            b"\r\nPicFormat=" + b"9" * 100_000), self.FOLDER_ONLY

    def test_ini_garbage(self):
        pics, box = self.good_settings()
        places = {self.VALUES: (pics, "png"), self.FOLDER_ONLY: (pics, "jpg"),
                  self.DEFAULTS: (self.app.folder, "jpg")}
        for name, content, expected in self.garbage_files(pics):
            with self.subTest(name):
                with open(self.app.ini, "wb") as f:
                    f.write(content)
                figures["faults tried"] += 1
                where = self.capture_somewhere(list(places.values()), box)
                self.assertEqual(where, places[expected], "the picture's folder and format")
                self.assertEqual(read_bytes(self.app.ini), content,
                                 "the capture changed the settings file")
                self.assertTrue(self.proc.alive(), "Capzelt ended")
        self.assert_alive()


class PoliteEnd(ReliabilityCase):
    """WM_CLOSE from outside and the session's end."""

    def start_bmp(self, hook=False):
        """Capzelt writing BMP files to the folder pics (with hook: PrintScreen and
        Alt+PrintScreen are held by another program, so the keyboard hook's thread and its
        window run); returns (process, pics)."""
        pics = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"SavePath": h.win_path(pics), "PicFormat": 1})
        if hook:
            self.helper.hold_printscreen(with_alt=True)
        return self.start_capzelt(), pics

    def taskkill(self):
        """taskkill /im Capzelt.exe, without /f, in the program's desktop."""
        subprocess.run([h.WINE64, "taskkill", "/im", self.EXE_NAME], env=self.s.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, start_new_session=True)

    def assert_ended_as_by_exit(self, proc):
        try:
            code = proc.wait(END_TIMEOUT)
        except h.WaitTimeout:
            self.fail(f"Capzelt still runs {END_TIMEOUT} s after the end was asked for")
        self.assertEqual(code, 0)
        self.assertEqual(self.helper.find_atoms(), [], "the hot keys' atoms outlived it")

    def assert_second_start_works(self, pics):
        self.start_capzelt()
        self.assertEqual(self.s.find_windows(name=f"^{h.ere_escape(ERROR_CAPTION)}$"), [],
                         "the second start says the program is already running")
        self.capture("bmp", pics)

    def open_about_box(self):
        menu = self.open_menu()
        self.s.key("h", window=menu)  # the About item's access key
        self.s.wait_window(name=f"^{h.ere_escape(ABOUT_CAPTION)}$", timeout=self.BOX_TIMEOUT,
                           what="the About box")

    def end_in_states(self, states, end):
        """For each state (a name and how to bring it about, None: with the keyboard hook
        running), a fresh desktop, Capzelt in that state and end(): the program ends as Exit
        ends it and writes nothing. Then a second start works."""
        for n, (state, open_it) in enumerate(states.items()):
            with self.subTest(state):
                if n:
                    self.s.stop_wine()  # each state in a fresh desktop, whatever the last left
                proc, pics = self.start_bmp(hook=open_it is None)
                if open_it:
                    open_it()
                end()
                self.assert_ended_as_by_exit(proc)
                self.assertFalse(os.path.exists(pics) and os.listdir(pics),
                                 "a picture was written")
        self.assert_second_start_works(pics)

    def test_taskkill_ends_it_as_exit_does(self):
        self.end_in_states({
            "the keyboard hook running": None,
            "the region overlay open": lambda: (self.s.park_pointer(),
                                                self.s.key("ctrl+alt+x"), self.wait_overlay()),
        }, self.taskkill)

    def test_close_to_the_owner_window_alone_closes_the_open_menu_or_box(self):
        # taskkill sends the menu and the box a WM_CLOSE of their own: here only the owner
        # window gets one, so the program must close them itself.
        self.end_in_states({
            "the tray menu open": self.open_menu,
            "the About box open": self.open_about_box,
        }, lambda: self.helper.post(OWNER_CLASS, WM_CLOSE, 0, 0))

    def test_session_end_cancelled_leaves_it_working(self):
        proc, pics = self.start_bmp(hook=True)
        windows, agreed = self.helper.end_session(self.EXE_NAME, 0, 0)
        self.assertEqual(agreed, windows, "a window refused the session's end")
        # Working hot keys, PrintScreen through the hook thread: a later event than the end.
        self.capture("bmp", pics)
        self.s.key("ctrl+alt+x")
        self.wait_overlay()
        self.assertTrue(proc.alive(), f"Capzelt ended with code {proc.returncode}")

    def test_session_end_for_a_restart_manager_ends_it_as_exit_does(self):
        proc, pics = self.start_bmp(hook=True)
        windows, agreed = self.helper.end_session(self.EXE_NAME, 1, ENDSESSION_CLOSEAPP)
        self.assertEqual(agreed, windows, "a window refused the session's end")
        self.assert_ended_as_by_exit(proc)
        self.assert_second_start_works(pics)


def main(argv):
    session = {"width": WIDTH, "height": HEIGHT, "desktop": "capzelt-rel"}
    status = h.run_suite(__name__, __doc__.splitlines()[0], argv, case_timeout=CASE_TIMEOUT,
                         session_args=session, before_close=Mount.undo_all)
    print("reliability: " + ", ".join(f"{k} {v}" for k, v in figures.items()))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
