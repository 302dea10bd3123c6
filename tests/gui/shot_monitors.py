#!/usr/bin/python3
"""Draws docs/region-overlay-two-monitors.png, the region overlay over two monitors (the second
left of the primary) with a selection across both, at half size (run by hand).

    /usr/bin/python3 tests/gui/shot_monitors.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_monitors as t  # noqa: E402
from PIL import Image  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                   "region-overlay-two-monitors.png")


class Shot(t.MonitorCase):
    def test_draw(self):
        self.start("2")
        # The test picture over each monitor, so that the darkening and the selection show.
        for i, m in enumerate(self.s.monitors):
            self.helper.show_window(m[0], m[1], m[2] - m[0], m[3] - m[1], title=f"full{i}")
        self.s.key("ctrl+alt+x", window=self.s.wait_window(name="^full0$"))
        self.wait_overlay()
        self.s.move(700, 300)
        self.s.xdotool("mousedown", "1")
        self.s.move(1500, 560)
        shot = self.s.stable_screenshot()
        self.s.xdotool("mouseup", "1")
        shot = shot.resize((shot.width // 2, shot.height // 2), Image.LANCZOS)
        shot.convert("RGB").quantize(colors=256).save(OUT, optimize=True)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv,
                         session_args={"multimon": "left"}))
