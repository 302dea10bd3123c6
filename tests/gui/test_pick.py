#!/usr/bin/python3
"""GUI tests of choosing a window on the region overlay with one click, and of the colour
under the pointer: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_pick.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

The helper window (tests/gui/showpic.exe) shows a known picture; the saved BMP files are
decoded by PIL and compared with the X server's picture of the screen before the overlay.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from test_region import RegionCase, SEQUENCE_BMP  # noqa: E402

BLUE, WHITE = (0x1E, 0x90, 0xFF), (255, 255, 255)  # the outline: blue outside, white inside


class PickWindow(RegionCase):

    def helper_rect(self, title):
        """The helper window's rectangle as the window capture sees it (X coordinates): the
        frame bounds when Wine gives them inside the outer rectangle, else that rectangle."""
        window, (hr, *frame) = self.helper.frame_bounds(title)
        inside = (frame[0] >= window[0] and frame[1] >= window[1] and frame[2] <= window[2]
                  and frame[3] <= window[3] and frame[0] < frame[2] and frame[1] < frame[3])
        return self.s.to_x(tuple(frame) if hr == 0 and inside else window)

    def outline_at(self, rect):
        """Whether the screen shows the outline around rect: on its left and right sides, at
        every row, a blue column two pixels out and a white one just outside."""
        shot = self.s.screenshot().convert("RGB")
        left, top, right, bottom = rect
        for y in range(top, bottom):
            for x, colour in ((left - 2, BLUE), (left - 1, WHITE), (right, WHITE),
                              (right + 1, BLUE)):
                if shot.getpixel((x, y)) != colour:
                    return False
        return True

    def test_a_click_takes_the_window_a_longer_drag_its_rectangle(self):
        self.start_bmp(region={"Magnifier": 0, "PickWindow": 1})
        self.helper.show_window(200, 150, 400, 300, title="pickme")
        rect = self.helper_rect("pickme")
        frozen = self.s.stable_screenshot().convert("RGB")
        self.assertFalse(any(frozen.getpixel((rect[0] - 2, y)) == BLUE
                             for y in range(rect[1], rect[3])), "blue beside the window before")
        # A click whose pointer wanders a pixel: the window, outlined while hovered.
        wid = self.open_overlay()
        middle = ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        self.s.move(*middle)
        h.wait_until(lambda: self.outline_at(rect), self.BOX_TIMEOUT,
                     f"the outline around the window at {rect}", interval=0.2)
        self.s.xdotool("mousedown", "1")
        self.s.move(middle[0] + 1, middle[1] + 1)
        self.s.xdotool("mouseup", "1")
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertEqual(image.size, (rect[2] - rect[0], rect[3] - rect[1]))
        self.assertIsNone(h.exact_mismatch(image, frozen.crop(rect)),
                          "not exactly the window's pixels (or the outline in the file)")

        # A drag beyond the drag rectangle: the dragged rectangle, as without picking.
        wid = self.open_overlay()
        start, end = (middle[0] - 40, middle[1] - 30), (middle[0] + 17, middle[1] + 11)
        self.s.move(*start)
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        self.s.xdotool("mouseup", "1")
        image = self.next_picture(2)
        self.wait_overlay_closed(wid)
        self.assertEqual(image.size, (57, 41))
        self.assertIsNone(h.exact_mismatch(image, frozen.crop((*start, *end))))

    def test_without_the_setting_a_click_saves_nothing_and_c_copies_the_colour(self):
        self.start_bmp(region={"Magnifier": 0})
        self.helper.show_window(200, 150, 400, 300, title="pickme")
        rect = self.helper_rect("pickme")
        frozen = self.s.stable_screenshot().convert("RGB")
        wid = self.open_overlay()
        middle = ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        self.s.move(*middle)
        self.wait_screen(h.overlay_view(frozen, cross=middle), "the cross-hair and no outline")
        self.s.xdotool("mousedown", "1")
        self.s.xdotool("mouseup", "1")
        self.wait_overlay_closed(wid)

        # C: the colour of the pixel under the pointer as the screen froze, no file.
        before = self.helper.read_clipboard()["sequence"]
        wid = self.open_overlay()
        point = (rect[0] + 37, rect[1] + 61)
        self.s.move(*point)
        self.wait_screen(h.overlay_view(frozen, cross=point), "the cross-hair")
        self.s.key("c", window=wid)
        self.wait_overlay_closed(wid)
        clip = h.wait_until(lambda: (lambda c: c if c["sequence"] != before else None)(
            self.helper.read_clipboard()), self.FILE_TIMEOUT, "the clipboard to change")
        self.assertEqual(clip["text"], "#%02X%02X%02X" % frozen.getpixel(point))
        # Neither the click nor C wrote a file: PrintScreen's picture takes the first name.
        self.s.key("Print")
        path, _ = self.wait_picture(SEQUENCE_BMP)
        self.assertEqual(os.path.basename(path), "Capzelt_1.bmp")


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
