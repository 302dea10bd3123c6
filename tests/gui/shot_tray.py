#!/usr/bin/python3
"""Draws docs/tray-menu.png, the tray menu open over the desktop's corner (run by hand).

    /usr/bin/python3 tests/gui/shot_tray.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                   "tray-menu.png")


class Shot(h.CapzeltTestCase):
    def test_draw(self):
        self.start_capzelt()
        menu = self.open_menu()
        x, y, w, h_ = self.s.window_geometry(menu)
        # The menu and the desktop left of and above it, down to the taskbar's top.
        left, top = max(0, x - 130), max(0, y - 20)
        shot = self.s.stable_screenshot().crop((left, top, x + w, y + h_))
        shot.convert("RGB").quantize(colors=256).save(OUT, optimize=True)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
