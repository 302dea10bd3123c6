#!/usr/bin/python3
"""Draws docs/pin.png: the top of the settings window captured, marked with a rectangle, pinned
and dragged over the window's lower part (run by hand).

    /usr/bin/python3 tests/gui/shot_pin.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_pin as p  # noqa: E402
import test_settings as t  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "pin.png")


class Shot(p.PinCase):
    def test_draw(self):
        h.write_ini(self.app.ini, {"Region": {"Edit": 1}})
        self.start_capzelt()
        controls = t.SettingsCase.open_settings(self)
        x, y, w, h_ = self.s.window_geometry(self.settings_xwindow())
        path = self.s.to_x(controls["path"]["rect"])
        # The top of the settings window, its save path marked, pinned and dragged down and
        # right so that it lies over the window's lower part and the desktop beside it.
        sel, shown = self.pin((x - 10, y - 10), (path[2] + 60, path[3] + 40),
                              rectangle=((path[0] - 5, path[1] - 5), (path[2] + 32, path[3] + 4)))
        grip, way = (sel[0] + 20, sel[1] + 20), (w // 2, h_ // 3)
        self.s.move(*grip)
        self.s.xdotool("mousedown", "1")
        for step in (0.05, 0.5, 1):
            self.s.move(grip[0] + int(way[0] * step), grip[1] + int(way[1] * step))
        self.s.xdotool("mouseup", "1")
        moved = (sel[0] + way[0], sel[1] + way[1], sel[2] + way[0], sel[3] + way[1])
        self.wait_shows(moved, shown, "the pin over the settings window")
        self.s.move(self.s.width - 2, 2)
        shot = self.s.stable_screenshot()
        crop = (x - 24, y - 24, max(x + w, moved[2]) + 24, max(y + h_, moved[3]) + 24)
        shot.crop(crop).convert("RGB").quantize(colors=256).save(OUT, optimize=True)

if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
