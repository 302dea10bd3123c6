#!/usr/bin/python3
"""GUI tests of the window capture's special rectangles and of the region overlay: the real
Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_region.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Each case gets a fresh folder with its own copy of Capzelt.exe and a fresh Wine server and
virtual desktop. Pictures are written as BMP and compared pixel for pixel, decoded by PIL,
with the X screen and with the picture tests/gui/showpic.exe paints (harness.pattern_image).
The mouse is driven by xdotool: mousemove, mousedown 1, mousemove, mouseup 1.
"""

import io
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

APPBAR_MESSAGE = 0x410          # the shell's app-bar notifications to the main window
ABN_STATECHANGE, ABN_FULLSCREENAPP, ABN_WINDOWARRANGE = 0, 2, 3
SEQUENCE_BMP = r"Capzelt_(\d+)\.bmp"


class RegionCase(h.CapzeltTestCase):
    """Steps shared by the cases below."""

    magnifier = True

    def start_bmp(self, region=None, **save):
        """Capzelt writing BMP files with sequence names (Capzelt_1.bmp, ...), so that two
        pictures of one second do not share a name; region: the [Region] section."""
        self.app.write_settings(save={"PicFormat": 1, "NameFormat": 1, **save})
        if region:
            h.write_ini(self.app.ini, {"Save": {"PicFormat": 1, "NameFormat": 1, **save},
                                       "Region": region})
            self.magnifier = str(region.get("Magnifier", 1)) != "0"
        return self.start_capzelt()

    def shows(self, frozen, cross=None, bright=None, pointer=None):
        """What the overlay shows: overlay_view with the magnifier at the pointer (unless it is
        off) and, while dragging (bright), the selection's size."""
        return h.overlay_shows(frozen, cross=cross, bright=bright,
                               pointer=pointer if self.magnifier else None, selection=bright)

    def next_picture(self, n, folder=None):
        """Waits for Capzelt_<n>.bmp; returns its decoded picture (RGB)."""
        _, image = self.wait_picture(rf"Capzelt_{n}\.bmp", folder=folder)
        self.assertEqual(image.format, "BMP")
        return image.convert("RGB")

    def open_overlay(self, keys="ctrl+alt+x"):
        self.s.park_pointer()
        self.s.key(keys)
        wid = self.wait_overlay()
        self.assertEqual(self.overlays(), [(h.OVERLAY_CAPTION, (0, 0, self.s.width,
                                                                  self.s.height))])
        return wid

    def drag(self, start, end, frozen):
        """Moves to start, presses the left button, moves to end and releases, checking the
        overlay's look on the way: the cross-hair at start, then the selection undarkened."""
        self.s.move(*start)
        self.wait_screen(self.shows(frozen, cross=start, pointer=start),
                         f"the darkened screen with the cross-hair at {start}")
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        box = (min(start[0], end[0]), min(start[1], end[1]), max(start[0], end[0]),
               max(start[1], end[1]))
        self.wait_screen(self.shows(frozen, bright=box, pointer=end),
                         f"the selection {box} bright on the darkened screen")
        self.s.xdotool("mouseup", "1")
        return box

    def window_capture(self, n, wid):
        """Alt+PrintScreen with the X focus on wid; returns the screen as it was and the
        picture Capzelt_<n>.bmp."""
        self.s.focus(wid)
        screen = self.s.stable_screenshot()
        self.s.key("alt+Print", window=wid)
        return screen, self.next_picture(n)

    def assert_no_balloon(self, before):
        """No error balloon shows. Called after a later capture's picture has come, so the
        program has handled what came before; the shell gets a moment to show it."""
        try:
            found = h.wait_until(lambda: self.error_balloon(before), 1, "a balloon",
                                 interval=0.2)
        except h.WaitTimeout:
            return
        self.fail(f"an error balloon shows at {found}")


class WindowCapture(RegionCase):

    def test_maximised_window_gives_the_work_area(self):
        self.start_bmp()
        _, info = self.helper.show_window(200, 150, 400, 300, title="maxwin", maximized=True)
        work = (0, 0, self.s.width, self.s.height - self.s.taskbar_height)
        self.assertEqual(info["workarea"], work, "the work area is not the screen less the "
                                                 "taskbar")
        win = info["window"]
        self.assertTrue(win[0] < 0 and win[3] > work[3], f"{win} is not maximised")
        screen, image = self.window_capture(1, self.s.wait_window(name="^maxwin$"))
        self.assertEqual(image.size, (work[2], work[3]))
        self.assertIsNone(h.exact_mismatch(image, screen.crop(work)))
        client = info["client"]
        inner = (max(client[0], 0), max(client[1], 0), work[2], work[3])
        self.assertIsNone(h.exact_mismatch(image.crop(inner), h.pattern_image(inner)),
                          "the test picture in the client area")

    def test_full_screen_notice_gives_the_whole_desktop_until_cleared(self):
        self.start_bmp()
        _, info = self.helper.show_window(200, 150, 400, 300, title="picwin")
        wid = self.s.wait_window(name="^picwin$")
        left, top, right, bottom = info["window"]
        full = (self.s.width, self.s.height)
        steps = [  # (wParam, lParam) posted before the capture, or None; the picture's size
            (None, (right - left, bottom - top)),
            ((ABN_FULLSCREENAPP, 1), full),
            (None, full),                              # the flag stays for further captures
            ((ABN_FULLSCREENAPP, 0), (right - left, bottom - top)),
            ((ABN_WINDOWARRANGE, 1), full),            # any notification with lParam != 0
            ((ABN_STATECHANGE, 0), (right - left, bottom - top)),
        ]
        for n, (post, size) in enumerate(steps, 1):
            with self.subTest(step=n, post=post):
                if post:
                    self.helper.post(h.MAIN_CLASS, APPBAR_MESSAGE, *post)
                screen, image = self.window_capture(n, wid)
                self.assertEqual(image.size, size)
                expected = screen if size == full else screen.crop(info["window"])
                self.assertIsNone(h.exact_mismatch(image, expected))


class RegionOverlay(RegionCase):

    def test_drag_saves_exactly_the_selected_pixels(self):
        self.start_bmp()
        _, box = self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        wid = self.open_overlay()
        # The screen freezes and darkens at once; the pointer, in the middle of the screen,
        # may already have shown the cross-hair there.
        middle = (self.s.width // 2, self.s.height // 2)
        self.wait_screen([self.shows(frozen), self.shows(frozen, cross=middle, pointer=middle)],
                         "the darkened screen")
        start, end = (300, 200), (557, 331)
        rect = self.drag(start, end, frozen)
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertEqual(image.size, (end[0] - start[0], end[1] - start[1]))
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(rect)))
        self.assertEqual(self.app.pictures(), ["Capzelt_1.bmp"])
        # The screen shows the desktop again, undarkened.
        self.wait_screen(h.pattern_image(box), "the test picture again", box=box)

    def test_the_clipboard_gets_exactly_the_selected_rectangle(self):
        self.start_bmp(CopyToClipboard=1)
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        self.open_overlay()
        rect = self.drag((211, 97), (340, 301), frozen)
        image = self.next_picture(1)
        clipboard = h.wait_until(lambda: self.helper.read_clipboard()["dib"], self.FILE_TIMEOUT,
                                 "a picture on the clipboard", interval=0.2)
        copy = Image.open(io.BytesIO(clipboard)).convert("RGB")
        self.assertEqual(copy.size, (rect[2] - rect[0], rect[3] - rect[1]))
        self.assertIsNone(h.exact_mismatch(copy, h.pattern_image(rect)))
        self.assertIsNone(h.exact_mismatch(copy, image))

    def test_reverse_drags_select_the_same_rectangle(self):
        self.start_bmp()
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        # (press, release, the rectangle saved)
        cases = [((557, 331), (300, 200), (300, 200, 557, 331)),  # right to left, bottom to top
                 ((557, 200), (300, 331), (300, 200, 557, 331)),  # right to left
                 ((300, 331), (557, 200), (300, 200, 557, 331)),  # bottom to top
                 ((12, 12), (10, 10), (10, 10, 12, 12))]  # 2 x 2: pixels (10, 10) to (11, 11)
        for n, (start, end, rect) in enumerate(cases, 1):
            with self.subTest(start=start, end=end):
                wid = self.open_overlay()
                self.drag(start, end, frozen)
                image = self.next_picture(n)
                self.wait_overlay_closed(wid)
                self.assertEqual(image.size, (rect[2] - rect[0], rect[3] - rect[1]))
                self.assertIsNone(h.exact_mismatch(image, h.pattern_image(rect)))

    def test_esc_and_right_button_close_without_file_or_balloon(self):
        proc = self.start_bmp()
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        before = self.shell_windows()

        def esc(wid):
            self.s.key("Escape", window=wid)

        def right(_wid):
            self.s.xdotool("mousedown", "3")

        def dragging(then):
            def close(wid):
                self.s.xdotool("mousedown", "1")
                self.s.move(400, 300)
                self.wait_screen(self.shows(frozen, bright=(200, 150, 400, 300),
                                            pointer=(400, 300)), "the selection")
                then(wid)
            return close
        # (how to close, the buttons to release once the overlay has gone)
        ways = {"Esc": (esc, []), "right button": (right, ["3"]),
                "Esc while dragging": (dragging(esc), ["1"]),
                "right button while dragging": (dragging(right), ["3", "1"])}
        for n, (name, (close, held)) in enumerate(ways.items(), 1):
            with self.subTest(close=name):
                wid = self.open_overlay()
                # Every overlay starts with the cross-hair, also after a cancelled drag.
                self.s.move(200, 150)
                self.wait_screen(self.shows(frozen, cross=(200, 150), pointer=(200, 150)),
                                 "the cross-hair, not a selection")
                close(wid)
                self.wait_overlay_closed(wid)
                for button in held:
                    self.s.xdotool("mouseup", button)
                self.assertEqual(self.app.pictures(), [f"Capzelt_{i}.bmp" for i in range(1, n)],
                                 f"{name} wrote a file")
                # PrintScreen still works; by the time its picture comes the program has
                # handled the cancel, so a balloon for it would show by now.
                self.s.key("Print")
                self.next_picture(n)
                self.assert_no_balloon(before)
                self.assertTrue(proc.alive())
        self.assertEqual(self.app.files(), [f"Capzelt_{i}.bmp" for i in range(1, n + 1)])

    def test_failed_region_save_shows_the_error_balloon(self):
        missing = os.path.join(self.app.folder, "no", "such", "dir")
        proc = self.start_bmp(SavePath=h.win_path(missing))
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        before = self.shell_windows()
        wid = self.open_overlay()
        self.drag((100, 100), (200, 180), frozen)
        self.wait_overlay_closed(wid)
        self.wait_error_balloon(before)
        self.assertEqual(self.app.files(), [], "something was written")
        self.assertTrue(proc.alive())

    def test_region_key_while_the_overlay_is_open_opens_no_second(self):
        self.start_bmp()
        _, box = self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        wid = self.open_overlay()
        self.s.move(200, 150)
        shown = self.shows(frozen, cross=(200, 150), pointer=(200, 150))
        self.wait_screen(shown, "the cross-hair")
        self.s.key("ctrl+alt+x", window=wid)
        # PrintScreen after it: its picture, of the screen with the one overlay on it, comes
        # once the program has handled the region key.
        self.s.key("Print", window=wid)
        image = self.next_picture(1)
        self.assertIsNone(h.exact_mismatch(image, shown), "not the overlay as it was")
        self.assertEqual(len(self.overlays()), 1, "a second overlay opened")
        self.assertIn(wid, self.s.find_windows(cls="."))
        # The overlay still works, and when it closes none follows it.
        rect = self.drag((300, 200), (420, 290), frozen)
        image = self.next_picture(2)
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(rect)))
        self.wait_overlay_closed(wid)
        self.s.key("Print")
        self.next_picture(3)
        self.assertEqual(self.overlays(), [], "an overlay opened after the first closed")
        self.assertEqual(sorted(self.app.pictures()),
                         ["Capzelt_1.bmp", "Capzelt_2.bmp", "Capzelt_3.bmp"])

    def test_press_and_release_without_a_move_saves_nothing(self):
        """A release with no move since the press is an empty selection: it closes the overlay
        like a cancel and writes no file."""
        self.start_bmp()
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        wid = self.open_overlay()
        self.s.move(300, 200)
        self.wait_screen(self.shows(frozen, cross=(300, 200), pointer=(300, 200)),
                         "the cross-hair")
        self.s.xdotool("mousedown", "1")
        self.s.xdotool("mouseup", "1")
        self.wait_overlay_closed(wid)
        # PrintScreen's picture takes the first name: the empty selection wrote nothing.
        self.s.key("Print")
        path, _ = self.wait_picture(SEQUENCE_BMP)
        self.assertEqual(os.path.basename(path), "Capzelt_1.bmp")
        self.assertEqual(h.list_files(self.app.folder, SEQUENCE_BMP), ["Capzelt_1.bmp"])

    def test_arrow_keys_set_the_corner_to_the_pixel(self):
        """Near the screen's bottom right corner the magnifier stands above left of the pointer
        and, with no room above the selection, the readout below it; arrow steps while the
        button is held move the corner, and the file grows by exactly those pixels."""
        self.start_bmp()
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        wid = self.open_overlay()
        start, end = (900, 10), (1180, 700)
        self.s.move(*start)
        self.wait_screen(self.shows(frozen, cross=start, pointer=start), "the cross-hair")
        # Before the drag the arrows move the cross-hair.
        self.s.key("Left", "Left", window=wid)
        start = (898, 10)
        self.wait_screen(self.shows(frozen, cross=start, pointer=start), "the cross-hair moved")
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        box = (*start, *end)
        self.wait_screen(self.shows(frozen, bright=box, pointer=end), "the selection")
        self.assertEqual(h.magnifier_box(end, frozen.size)[2:], (end[0] - 24, end[1] - 24))
        self.assertEqual(h.readout_box(box, frozen.size)[1], end[1] + 4)
        self.s.key("Right", "Right", "Right", "shift+Down", window=wid)
        end = (1183, 710)
        box = (*start, *end)
        self.wait_screen(self.shows(frozen, bright=box, pointer=end),
                         "the selection three pixels wider and ten higher")
        self.s.xdotool("mouseup", "1")
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertEqual(image.size, (285, 700))
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(box)),
                          "not exactly the selected pixels")

    def test_without_the_magnifier_the_overlay_is_as_before(self):
        self.start_bmp(region={"Magnifier": 0})
        self.helper.show_fullscreen(self.START_TIMEOUT)
        frozen = self.s.stable_screenshot()
        wid = self.open_overlay()
        self.s.move(200, 150)
        self.wait_screen(h.overlay_view(frozen, cross=(200, 150)),
                         "the darkened screen and the cross-hair, nothing else")
        rect = self.drag((200, 150), (640, 480), frozen)   # the readout alone while dragging
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(rect)))


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
