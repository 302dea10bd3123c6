#!/usr/bin/python3
"""Draws docs/ocr.png: a dialog's Chinese and English lines read with O and shown in the text
window (run by hand).

    /usr/bin/python3 tests/gui/shot_ocr.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_ocr as o  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "ocr.png")
LINES = ["是否保存对文档的修改？", "文件名：2024年第3季度报告.docx", "共有 128 个文件，总大小 3.5 MB。",
         "Do you want to save the changes?", "名称\t数量\t单价", "苹果\t12\t3.50"]


class Shot(o.OcrCase):
    def test_draw(self):
        self.start_capzelt_with(edit=1)
        box = self.show_lines(LINES, x=60, y=60)
        self.read_selection(box)
        self.wait_read(LINES[0])
        self.s.run_program(self.helper.exe, "--post", "CapzeltTextPic", "0x10", "0", "0")
        x, y, w, h_ = self.s.window_geometry(self.text_xwindow())
        self.s.move(self.s.width - 2, 2)
        shot = self.s.stable_screenshot()
        shot.crop((x - 12, y - 12, x + w + 12, y + h_ + 12)).convert("RGB").quantize(
            colors=256).save(OUT, optimize=True)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
