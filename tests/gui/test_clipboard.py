#!/usr/bin/python3
"""GUI tests of the capture's copy on the clipboard: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_clipboard.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

tests/gui/showpic.exe reads the clipboard (its CF_DIB saved as a BMP file, decoded by PIL),
puts text there or holds it open, in the program's Wine desktop. Each case gets a fresh
folder, Wine server and virtual desktop. (The region capture's copy is in test_region.py.)
"""

import io
import os
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

MARKER = "capzelt-clipboard-marker"


class ClipboardCase(h.CapzeltTestCase):

    def start_copying(self, **save):
        self.app.write_settings(save={"CopyToClipboard": 1, **save})
        return self.start_capzelt()

    def wait_dib(self):
        """Waits until the clipboard holds a bitmap; returns the clipboard (read_clipboard)."""
        return h.wait_until(lambda: (lambda c: c if c["dib"] else None)(
            self.helper.read_clipboard()), self.FILE_TIMEOUT, "a picture on the clipboard",
            interval=0.2)

    def assert_dib_shows(self, dib, expected):
        """The clipboard's DIB: 24 bits per pixel, BI_RGB, rows bottom-up, the pixels of the
        RGB image `expected`."""
        width, height, planes, bits, compression = struct.unpack_from("<iiHHI", dib, 18)
        self.assertEqual((width, height), expected.size)  # a positive height: bottom-up
        self.assertEqual((planes, bits, compression), (1, 24, 0))
        image = Image.open(io.BytesIO(dib))
        self.assertIsNone(h.exact_mismatch(image.convert("RGB"), expected))

    def test_every_picture_goes_to_the_clipboard_lossless(self):
        self.start_copying()  # JPEG files: the clipboard's copy is lossless all the same
        _, box = self.helper.show_fullscreen(self.START_TIMEOUT)
        self.s.focus(self.s.desktop_window())
        screen = self.s.stable_screenshot()
        _, image = self.press_for_picture("Print", "jpg")
        self.assertEqual(image.format, "JPEG")
        clipboard = self.wait_dib()
        self.assert_dib_shows(clipboard["dib"], screen)
        self.assertIsNone(h.exact_mismatch(screen.crop(box), h.pattern_image(box)))

    def test_off_leaves_the_clipboard_untouched(self):
        self.helper.put_clipboard_text(MARKER)
        before = self.helper.read_clipboard()
        self.start_capzelt()
        self.press_for_picture("Print", "jpg")
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)  # the capture has ended
        after = self.helper.read_clipboard()
        self.assertEqual(after["text"], MARKER)
        self.assertIsNone(after["dib"])
        self.assertEqual(after["sequence"], before["sequence"], "the clipboard was changed")

    def test_a_busy_clipboard_is_tried_again(self):
        self.start_copying(PicFormat=1, NameFormat=1)
        picture = os.path.join(self.app.folder, "Capzelt_1.bmp")
        # Open until a moment after the picture is saved: the first try fails, a later one
        # within the half second succeeds.
        holder = self.helper.hold_clipboard(10000, until=picture)
        self.s.key("Print")
        _, image = self.wait_picture(r"Capzelt_1\.bmp")
        clipboard = self.wait_dib()
        self.assert_dib_shows(clipboard["dib"], image.convert("RGB"))
        self.assertEqual(holder.wait(self.BOX_TIMEOUT), 0)

    def test_a_clipboard_that_stays_busy_gets_a_balloon_and_keeps_what_it_had(self):
        self.helper.put_clipboard_text(MARKER)
        self.start_copying(PicFormat=1, NameFormat=1)
        before = self.shell_windows()
        holder = self.helper.hold_clipboard(4000)
        self.s.key("Print")
        self.wait_picture(r"Capzelt_1\.bmp")
        self.wait_error_balloon(before)
        self.assertEqual(holder.wait(self.BOX_TIMEOUT), 0)
        after = self.helper.read_clipboard()
        self.assertEqual(after["text"], MARKER)
        self.assertIsNone(after["dib"])


def main(argv):
    return h.run_suite(__name__, __doc__.splitlines()[0], argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
