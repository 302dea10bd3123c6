#!/usr/bin/python3
"""GUI tests: the real Capzelt.exe under Wine in a private Xvfb.

    /usr/bin/python3 tests/gui/test_capture.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Each case gets a fresh folder with its own copy of Capzelt.exe and a fresh Wine server and
virtual desktop (one Xvfb and one Wine prefix serve the whole run). Pictures are checked with
PIL against the picture tests/gui/showpic.exe paints, which harness.pattern_image computes.
"""

import io
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

NOTICE = "提示"
ERROR = "错误"
ALREADY_RUNNING = "Capzelt已有实例在运行了！"
FULL_HOTKEY_FAILED = "注册全屏截图热键失败！"


class CapzeltCase(h.CapzeltTestCase):
    """A fresh folder with Capzelt.exe and a fresh Wine server for every case."""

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
        self.assertEqual(second.wait(self.START_TIMEOUT), 0)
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

    def test_printscreen_held_elsewhere_without_the_hook_warns_once_and_the_rest_works(self):
        self.app.write_settings(hotkey={"KeyboardHook": 0})
        holder, holder_log = self.helper.hold_printscreen()
        proc = self.app.start()
        wid, texts = self.message_box(NOTICE)
        self.assertEqual(texts, [FULL_HOTKEY_FAILED])
        self.dismiss(wid, NOTICE)
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)
        self.assertEqual(self.s.find_windows(name=f"^{NOTICE}$"), [], "a second warning")
        self.assertTrue(proc.alive())
        for name in ("Alt+PrintScreen", "Ctrl+Alt+X"):
            with self.subTest(hotkey=name):
                self.assertFalse(self.helper.hotkey_free(*h.HOTKEYS[name]), f"{name} not held")
        # PrintScreen goes to the holder; Capzelt writes nothing for it.
        self.s.key("Print")
        h.wait_until(lambda: os.path.exists(holder_log), self.FILE_TIMEOUT,
                     "the holder's hot key")
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)
        self.assertEqual(self.app.pictures(), [])
        # The other two keys reach the program without another warning.
        self.capture_test_window("jpg", "JPEG", lossless=False)
        self.s.key("ctrl+alt+x")
        overlay = self.wait_overlay()
        self.s.key("Escape", window=overlay)
        h.wait_until(lambda: overlay not in self.s.find_windows(cls="."), self.BOX_TIMEOUT,
                     "the overlay to close")
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)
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
        # The program takes the visible frame's bounds (DWMWA_EXTENDED_FRAME_BOUNDS) where
        # they are usable. Wine 8 does not give them: the call fails with E_NOTIMPL
        # (0x80004001), so the picture above is the window's rectangle, which under Wine has
        # no invisible borders. The choice itself is unit-tested (VisibleWindowRect).
        _, frame = self.helper.frame_bounds("picwin")
        self.assertEqual(frame[0], 0x80004001, f"Wine now gives frame bounds: {frame}")

    # -- a failed save --

    def test_folder_that_cannot_be_made_gives_no_file_and_next_capture_works(self):
        missing = os.path.join(self.app.folder, "no", "such", "dir")
        self.app.write_settings(save={"SavePath": h.win_path(missing), "PicFormat": 1})
        proc = self.start_capzelt()
        before = self.shell_windows()
        self.s.key("Print")
        self.wait_error_balloon(before)
        self.assertEqual(self.app.files(), [], "something was written")
        self.assertFalse(os.path.exists(os.path.join(self.app.folder, "no")))
        self.assertTrue(proc.alive())
        # The next capture reads the settings again and works.
        good = os.path.join(self.app.folder, "pics")
        self.app.write_settings(save={"SavePath": h.win_path(good), "PicFormat": 1})
        self.press_for_picture("Print", "bmp", folder=good)
        self.assertEqual(self.app.files(), ["pics"])

    # -- exit --

    def test_exit_from_tray_menu_releases_atoms_and_hot_keys(self):
        proc = self.start_capzelt()
        self.assertEqual(sorted(self.helper.find_atoms()), sorted(h.ATOM_NAMES))
        menu = self.open_menu()
        self.s.key("Up", "Return", window=menu)   # Exit is the last item
        self.assertEqual(proc.wait(self.START_TIMEOUT), 0)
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
    return h.run_suite(__name__, __doc__.splitlines()[0], argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
