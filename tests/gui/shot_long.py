#!/usr/bin/python3
"""Draws docs/long-capture.png (run by hand): on the left the long capture under way, its frame
around a window's client area and the panel beside it, the document scrolled by the wheel; on
the right the picture saved at Enter, scaled to the same height.

    /usr/bin/python3 tests/gui/shot_long.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_long as t  # noqa: E402
from PIL import Image  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                   "long-capture.png")


class Shot(t.LongCase):
    def test_draw(self):
        self.start_capzelt_with(1, PicFormat=2)
        client = self.start_long(header=40, footer=30)
        self.s.move((client[0] + client[2]) // 2, (client[1] + client[3]) // 2)
        for notch in range(1, 5):
            self.s.xdotool("click", "5")
            self.wait_height(client[3] - client[1] + notch * t.NOTCH, f"notch {notch}")
        self.s.move(self.s.width - 2, 2)
        panel = self.helper.inspect(t.PANEL_CAPTION)[0]["rect"]
        shot = self.s.stable_screenshot()
        left = shot.crop((client[0] - 30, min(client[1], panel[1]) - 50,
                          max(client[2], panel[2]) + 20, max(client[3], panel[3]) + 20))
        picture = self.done(r"Capzelt_1\.png")
        scale = left.size[1] / picture.size[1]
        right = picture.resize((max(1, int(picture.size[0] * scale)), left.size[1]), Image.LANCZOS)
        out = Image.new("RGB", (left.size[0] + 16 + right.size[0], left.size[1]), (255, 255, 255))
        out.paste(left, (0, 0))
        out.paste(right, (left.size[0] + 16, 0))
        out.quantize(colors=256).save(OUT, optimize=True)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
