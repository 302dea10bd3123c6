#!/usr/bin/python3
"""GUI tests: the real Capzelt.exe under Wine in a private Xvfb.

    /usr/bin/python3 tests/gui/test_capture.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Each case gets a fresh folder with its own copy of Capzelt.exe and a fresh Wine server and
virtual desktop (one Xvfb and one Wine prefix serve the whole run). Pictures are checked with
PIL against the picture tests/gui/showpic.exe paints, which harness.pattern_image computes.
"""

import argparse
import datetime
import io
import os
import shutil
import signal
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

EXE_NAME = h.CapzeltFolder.EXE_NAME
CASE_TIMEOUT = 180      # seconds for a whole case, whatever it waits on
RUN_TIMEOUT = 840       # the whole run: ends before the test driver's limit (900 s) strikes
START_TIMEOUT = 40      # a program's start, the first in a new virtual desktop included
FILE_TIMEOUT = 20       # a picture after its hot key
BOX_TIMEOUT = 20        # a message box

NOTICE = "提示"
ERROR = "错误"
ALREADY_RUNNING = "Capzelt已有实例在运行了！"
FULL_HOTKEY_FAILED = "注册全屏截图热键失败！"

_options = None   # the command line (--exe, --showpic, time limits)
_session = None   # one Xvfb + Wine prefix for the run
_session_error = None
_run_deadline = None


def _wine_session():
    """The run's Xvfb and Wine prefix, made for the first case that needs them."""
    global _session, _session_error
    if _session_error:
        raise _session_error
    if _session is None:
        session = h.WineSession(keep_root=_options.keep)
        try:
            session.start()
        except Exception as exc:
            session.close()
            _session_error = RuntimeError(f"no Xvfb or Wine prefix: {exc}")
            raise
        _session = session
    return _session


def tearDownModule():
    if _session:
        _session.close()


class _CaseTimeout(h.WaitTimeout):
    pass


def _case_over(_signum, _frame):
    raise _CaseTimeout("the case ran over its time (--case-timeout / --run-timeout)")


class CapzeltCase(unittest.TestCase):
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

    def _end_case(self):
        self.s.stop_wine()
        if not _options.keep:
            for folder in self._folders:
                shutil.rmtree(folder, ignore_errors=True)

    # -- steps shared by the cases --

    def start_capzelt(self):
        """Starts the program and waits until its start-up is done."""
        proc = self.app.start()
        self.helper.wait_idle(EXE_NAME, START_TIMEOUT)
        self.assertTrue(proc.alive(), f"Capzelt ended at start with code {proc.returncode}")
        return proc

    def message_box(self, caption):
        """Waits for the message box with that caption; returns (X window, texts of its
        static controls)."""
        wid = self.s.wait_window(name=f"^{h.ere_escape(caption)}$", timeout=BOX_TIMEOUT,
                                 what=f"the message box {caption!r}")
        rows = h.wait_until(lambda: self.helper.window_texts(caption), BOX_TIMEOUT,
                            f"the controls of {caption!r}")
        texts = [r[4] for r in rows if r[0] == "child" and r[1].lower() == "static" and r[4]]
        return wid, texts

    def dismiss(self, wid, caption):
        self.s.key("Return", window=wid)
        h.wait_until(lambda: not self.s.find_windows(name=f"^{h.ere_escape(caption)}$"),
                     BOX_TIMEOUT, f"the message box {caption!r} to close")

    def press_for_picture(self, keys, ext, folder=None, window=None):
        """Presses keys (with the X focus on window, default the desktop) and waits for a new
        date-named picture with extension ext. Checks the name against the clock; returns
        (path, image as decoded)."""
        folder = folder or self.app.folder
        known = set(self.app.pictures(folder))
        before = datetime.datetime.now().replace(microsecond=0)
        self.s.key(keys, window=window)
        path, image = h.wait_for_image(folder, h.DATE_NAME + r"\." + ext, FILE_TIMEOUT, known)
        after = datetime.datetime.now()
        stamp = h.parse_date_name(os.path.basename(path))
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
        check = h.exact_mismatch if lossless else h.lossy_mismatch
        problem = check(rgb.crop(box), h.pattern_image(box))
        self.assertIsNone(problem, f"test picture area {box}: {problem}")
        problem = check(rgb, screen)
        self.assertIsNone(problem, f"against the X screen: {problem}")

    def capture_test_picture(self, ext, fmt, lossless):
        """The test picture on the screen, PrintScreen, and the checks of the written file."""
        _, box = self.helper.show_fullscreen(START_TIMEOUT)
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
        check = h.exact_mismatch if lossless else h.lossy_mismatch
        problem = check(rgb, screen.crop(info["window"]))
        self.assertIsNone(problem, f"against the X screen: {problem}")
        client = info["client"]
        inner = (client[0] - left, client[1] - top, client[2] - left, client[3] - top)
        problem = check(rgb.crop(inner), h.pattern_image(client))
        self.assertIsNone(problem, f"client area: {problem}")
        return path, image

    def wait_overlay(self):
        """The region overlay: a visible window of the program over the whole screen."""
        def overlay():
            for wid in self.s.find_windows(cls=f"^{h.ere_escape(EXE_NAME)}$"):
                try:
                    if self.s.window_geometry(wid) == (0, 0, self.s.width, self.s.height):
                        return wid
                except RuntimeError:
                    continue
            return None
        return h.wait_until(overlay, BOX_TIMEOUT, "the region overlay", interval=0.1)

    # -- full-screen capture and the settings file --

    def test_printscreen_writes_jpeg_by_default(self):
        self.start_capzelt()
        path, image = self.capture_test_picture("jpg", "JPEG", lossless=False)
        self.assertEqual(os.path.dirname(path), self.app.folder)
        self.assertEqual(image.mode, "RGB")
        self.assertIn("jfif", image.info, "not a JFIF file")
        self.assertNotIn("progressive", image.info)
        self.assertEqual(self.app.pictures(), [os.path.basename(path)])
        self.assertFalse(os.path.exists(self.app.ini), "reading the settings made Capzelt.ini")

    def test_printscreen_writes_bmp_when_chosen(self):
        self.app.write_settings(save={"PicFormat": 1})
        self.start_capzelt()
        path, _ = self.capture_test_picture("bmp", "BMP", lossless=True)
        self.assertEqual(self.app.pictures(), [os.path.basename(path)])

    def test_printscreen_writes_png_when_chosen(self):
        self.app.write_settings(save={"PicFormat": 2})
        self.start_capzelt()
        path, _ = self.capture_test_picture("png", "PNG", lossless=True)
        self.assertEqual(self.app.pictures(), [os.path.basename(path)])

    def test_settings_changed_while_running_apply_to_next_picture(self):
        self.app.write_settings(save={"PicFormat": 2})
        self.start_capzelt()
        self.capture_test_picture("png", "PNG", lossless=True)
        sub = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"PicFormat": 1, "SavePath": h.win_path(sub)})
        screen = self.s.stable_screenshot()
        _, image = self.press_for_picture("Print", "bmp", folder=sub)
        self.assertEqual(image.format, "BMP")
        self.assertIsNone(h.exact_mismatch(image.convert("RGB"), screen))

    # -- single instance --

    def test_second_start_is_refused_and_first_keeps_working(self):
        first = self.start_capzelt()
        second = self.app.start()
        wid, texts = self.message_box(ERROR)
        self.assertEqual(texts, [ALREADY_RUNNING])
        self.dismiss(wid, ERROR)
        self.assertEqual(second.wait(START_TIMEOUT), 0)
        self.assertTrue(first.alive())
        self.assertEqual(sorted(self.helper.find_atoms()), sorted(h.ATOM_NAMES))
        self.capture_test_picture("jpg", "JPEG", lossless=False)
        self.assertTrue(first.alive())

    # -- hot keys --

    def test_start_registers_the_three_hot_keys(self):
        self.start_capzelt()
        for name, (mods, vk) in h.HOTKEYS.items():
            with self.subTest(hotkey=name):
                self.assertFalse(self.helper.hotkey_free(mods, vk), f"{name} is not held")
        self.assertEqual(self.s.find_windows(name=f"^{NOTICE}$"), [])

    def test_printscreen_held_elsewhere_warns_once_and_the_rest_works(self):
        holder, holder_log = self.helper.hold_printscreen()
        proc = self.app.start()
        wid, texts = self.message_box(NOTICE)
        self.assertEqual(texts, [FULL_HOTKEY_FAILED])
        self.dismiss(wid, NOTICE)
        self.helper.wait_idle(EXE_NAME, START_TIMEOUT)
        self.assertEqual(self.s.find_windows(name=f"^{NOTICE}$"), [], "a second warning")
        self.assertTrue(proc.alive())
        for name in ("Alt+PrintScreen", "Ctrl+Alt+X"):
            with self.subTest(hotkey=name):
                self.assertFalse(self.helper.hotkey_free(*h.HOTKEYS[name]), f"{name} not held")
        # PrintScreen goes to the holder; Capzelt writes nothing for it.
        self.s.key("Print")
        h.wait_until(lambda: os.path.exists(holder_log), FILE_TIMEOUT, "the holder's hot key")
        self.helper.wait_idle(EXE_NAME, START_TIMEOUT)
        self.assertEqual(self.app.pictures(), [])
        # The other two keys reach the program without another warning.
        self.capture_test_window("jpg", "JPEG", lossless=False)
        self.s.key("ctrl+alt+x")
        overlay = self.wait_overlay()
        self.s.key("Escape", window=overlay)
        h.wait_until(lambda: overlay not in self.s.find_windows(cls="."), BOX_TIMEOUT,
                     "the overlay to close")
        self.helper.wait_idle(EXE_NAME, START_TIMEOUT)
        self.assertTrue(proc.alive())
        self.assertTrue(holder.alive())
        self.assertEqual(self.s.find_windows(name=f"^{NOTICE}$"), [], "a warning after start")
        self.assertEqual(len(self.app.pictures()), 1, "Esc on the overlay saved a picture")

    # -- window capture --

    def test_alt_printscreen_writes_the_window_in_front(self):
        self.app.write_settings(save={"PicFormat": 2})
        self.start_capzelt()
        path, _ = self.capture_test_window("png", "PNG", lossless=True)
        self.assertEqual(self.app.pictures(), [os.path.basename(path)])

    # -- a failed save --

    def test_folder_that_cannot_be_made_gives_no_file_and_next_capture_works(self):
        missing = os.path.join(self.app.folder, "no", "such", "dir")
        self.app.write_settings(save={"SavePath": h.win_path(missing), "PicFormat": 1})
        proc = self.start_capzelt()
        shell = "^explorer\\.exe$"
        before = set(self.s.find_windows(cls=shell))
        self.s.key("Print")
        # The error balloon: a new window of the shell's, above the tray icon, that shows the
        # red error icon.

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
                if self._red_pixels(shot.crop((x, y, x + w, y + bh))) >= 20:
                    return x, y, w, bh
            return None
        x, y, w, bh = h.wait_until(balloon, FILE_TIMEOUT, "the error balloon", interval=0.2)
        icon_x, icon_y = self.s.tray_icon_position()
        self.assertTrue(x < icon_x < x + w + 20 and y + bh <= icon_y,
                        f"balloon at {(x, y, w, bh)} is not above the tray icon")
        self.assertEqual(self.app.files(), [], "something was written")
        self.assertFalse(os.path.exists(os.path.join(self.app.folder, "no")))
        self.assertTrue(proc.alive())
        # The next capture reads the settings again and works.
        good = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"SavePath": h.win_path(good), "PicFormat": 1})
        self.press_for_picture("Print", "bmp", folder=good)
        self.assertEqual(self.app.files(), ["pics"])

    @staticmethod
    def _red_pixels(image):
        return sum(1 for r, g, b in image.getdata()
                   if r >= 140 and r - g >= 100 and r - b >= 100)

    # -- exit --

    def test_exit_from_tray_menu_releases_atoms_and_hot_keys(self):
        proc = self.start_capzelt()
        self.assertEqual(sorted(self.helper.find_atoms()), sorted(h.ATOM_NAMES))
        menu = self.s.open_tray_menu(EXE_NAME)
        if menu is None:
            self.skipTest("no tray menu opened from the tray icon")
        self.s.key("Up", "Return", window=menu)   # Exit is the last item
        self.assertEqual(proc.wait(START_TIMEOUT), 0)
        self.assertEqual(self.helper.find_atoms(), [])
        for name, (mods, vk) in h.HOTKEYS.items():
            with self.subTest(hotkey=name):
                self.assertTrue(self.helper.hotkey_free(mods, vk), f"{name} still held")
        # The name that guards against a second instance is free again.
        again = self.start_capzelt()
        self.assertEqual(self.s.find_windows(name=f"^{ERROR}$"), [])
        self.assertEqual(sorted(self.helper.find_atoms()), sorted(h.ATOM_NAMES))
        self.assertTrue(again.alive())


class PictureChecks(unittest.TestCase):
    """The comparisons above tell the test picture from near misses."""

    BOX = (0, 0, 640, 400)

    @classmethod
    def setUpClass(cls):
        cls.reference = h.pattern_image(cls.BOX)

    @staticmethod
    def jpeg(image):
        buf = io.BytesIO()
        image.save(buf, "JPEG", quality=90)
        buf.seek(0)
        return Image.open(buf).convert("RGB")

    def variants(self):
        ref = self.reference
        w, ht = ref.size
        r, g, b = ref.split()
        yield "shifted right", ref.transform(ref.size, Image.AFFINE, (1, 0, -1, 0, 1, 0))
        yield "shifted down", ref.transform(ref.size, Image.AFFINE, (1, 0, 0, 0, 1, -1))
        yield "flipped", ref.transpose(Image.FLIP_TOP_BOTTOM)
        yield "mirrored", ref.transpose(Image.FLIP_LEFT_RIGHT)
        yield "red and blue swapped", Image.merge("RGB", (b, g, r))
        yield "another place", h.pattern_image((256, 0, 256 + w, ht))

    def test_pattern_matches_the_formula(self):
        px = self.reference.load()
        for x, y in ((0, 0), (639, 0), (0, 399), (300, 257), (511, 131)):
            self.assertEqual(px[x, y], h.pattern_pixel(x, y))
        self.assertEqual(h.pattern_pixel(300, 257), (300 - 256, 1, (37 + 64) & 255))

    def test_lossless_check_accepts_the_picture_and_rejects_near_misses(self):
        self.assertIsNone(h.exact_mismatch(self.reference.copy(), self.reference))
        one_off = self.reference.copy()
        one_off.putpixel((17, 3), (0, 0, 0))
        self.assertIn("(17, 3)", h.exact_mismatch(one_off, self.reference))
        for name, image in self.variants():
            with self.subTest(name):
                self.assertIsNotNone(h.exact_mismatch(image, self.reference))

    def test_lossy_check_accepts_jpeg_and_rejects_near_misses(self):
        self.assertIsNone(h.lossy_mismatch(self.jpeg(self.reference), self.reference))
        for name, image in self.variants():
            with self.subTest(name):
                self.assertIsNotNone(h.lossy_mismatch(self.jpeg(image), self.reference))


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
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
