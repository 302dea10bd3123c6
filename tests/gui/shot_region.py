#!/usr/bin/python3
"""Draws docs/region-overlay.png (a drag on the region overlay, with the size readout and the
magnifier) and docs/saved-notice.png (the balloon after a saved picture); run by hand.

    /usr/bin/python3 tests/gui/shot_region.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_settings as t  # noqa: E402

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")


def save(image, name):
    image.convert("RGB").quantize(colors=256).save(os.path.join(DOCS, name), optimize=True)


class Shot(t.SettingsCase):
    def test_draw(self):
        h.write_ini(self.app.ini, {"Notify": {"Saved": 1}})
        self.start_capzelt()
        self.open_settings()   # something to capture
        self.s.park_pointer()
        frozen = self.s.stable_screenshot()
        wid = self.wait_for_overlay()
        start, end = (470, 210), (810, 590)
        self.s.move(*start)
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        box = (*start, *end)
        self.wait_screen(h.overlay_shows(frozen, bright=box, pointer=end, selection=box),
                         "the selection with its size and the magnifier")
        save(self.s.screenshot().crop((420, 150, 980, 750)), "region-overlay.png")
        before = self.shell_windows()
        self.s.xdotool("mouseup", "1")
        self.wait_picture(h.DATE_NAME + r"\.jpg")
        self.wait_overlay_closed(wid)
        h.wait_until(lambda: self.shell_windows() - before, self.FILE_TIMEOUT, "the notice")
        shot = self.s.stable_screenshot()
        save(shot.crop((self.s.width - 400, self.s.height - 150, self.s.width, self.s.height)),
             "saved-notice.png")

    def wait_for_overlay(self):
        self.s.key("ctrl+alt+x")
        return self.wait_overlay()


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
