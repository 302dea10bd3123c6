#!/usr/bin/python3
"""Draws docs/settings-window.png, the settings window with the defaults (run by hand).

    /usr/bin/python3 tests/gui/shot_settings.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_settings as t  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                   "settings-window.png")


class Shot(t.SettingsCase):
    def test_draw(self):
        self.start_capzelt()
        self.open_settings()
        self.s.park_pointer()
        x, y, w, h_ = self.s.window_geometry(self.settings_xwindow())
        shot = self.s.screenshot().crop((x, y, x + w, y + h_))
        shot.convert("RGB").quantize(colors=256).save(OUT, optimize=True)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
