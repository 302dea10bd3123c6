#!/usr/bin/python3
"""Draws docs/region-edit.png, editing a selection on the region overlay: a rectangle, an
arrow, numbered steps, a marker stroke and a text over the settings window (run by hand).

    /usr/bin/python3 tests/gui/shot_edit.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_edit as e  # noqa: E402
import test_settings as t  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                   "region-edit.png")
YELLOW = 2   # the marker's colour: the third of the toolbar's colours


class Shot(e.EditCase):
    def test_draw(self):
        h.write_ini(self.app.ini, {"Region": {"Edit": 1}})
        self.start_capzelt()
        controls = t.SettingsCase.open_settings(self)   # something to draw on
        x, y, w, h_ = self.s.window_geometry(self.settings_xwindow())
        wid, sel = self.edit((x - 30, y - 30), (x + w + 140, y + h_ + 20))

        def at(role):
            return self.s.to_x(controls[role]["rect"])

        path, hotkey, edit, ok = at("path"), at("hotkey"), at("edit"), at("ok")
        self.draw_rectangle(wid, sel, (path[0] - 5, path[1] - 5), (path[2] + 32, path[3] + 4))
        # Numbered steps beside the region shortcut, the check box's text and the OK button.
        self.choose(wid, "n", sel, "step")
        for p in ((hotkey[2] + 24, e.centre(hotkey)[1]), (edit[0] + 148, e.centre(edit)[1]),
                  (ok[2] + 24, e.centre(ok)[1])):
            self.s.click(*p)
            self.wait_pixels({(p[0] - 12, p[1]): e.RED}, f"the step at {p}")
        # A yellow marker over the check box's text.
        self.choose(wid, "m", sel, "marker")
        swatch = e.colour_button(sel, YELLOW)
        self.s.click(*e.centre(swatch))
        self.wait_pixels({(swatch[0] + 1, swatch[1] + 1): e.ACCENT}, "the yellow colour chosen")
        stroke = (edit[0] + 20, e.centre(edit)[1], edit[0] + 110, e.centre(edit)[1])
        self.draw_and_wait(lambda: self.drag(stroke[:2], stroke[2:]), stroke, "the marker")
        # A note in the margin with an arrow to the second step.
        swatch = e.colour_button(sel, 0)
        self.s.click(*e.centre(swatch))
        self.wait_pixels({(swatch[0] + 1, swatch[1] + 1): e.ACCENT}, "the red colour chosen")
        note = (sel[2] - 120, edit[1] - 70)
        self.draw_arrow(wid, sel, (note[0] + 24, note[1] + 34), (edit[0] + 172, edit[1] - 4))
        self.choose(wid, "t", sel, "text")
        self.s.click(*note)
        self.wait_text("")
        self.s.type_text("edit first", window=wid)
        self.wait_text("edit first")
        before = self.s.screenshot()
        self.s.key("Escape", window=wid)   # ends the text; the text tool stays chosen
        h.wait_until(lambda: self.text_control() is None, self.BOX_TIMEOUT,
                     "the text's control to go", interval=0.2)
        h.wait_until(lambda: h.exact_mismatch(self.s.screenshot().crop(sel),
                                              before.crop(sel)) is not None,
                     self.BOX_TIMEOUT, "the text drawn", interval=0.2)
        self.wait_toolbar(sel, "text")
        self.s.move(self.s.width - 2, 2)   # away from the picture
        shot = self.s.stable_screenshot()
        crop = (sel[0] - 12, sel[1] - 44, sel[2] + 12, sel[3] + e.HANDLE + e.CLEARANCE
                + e.TOOLBAR_HEIGHT + 12)
        shot.crop(crop).convert("RGB").quantize(colors=256).save(OUT, optimize=True)
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)
        self.assertEqual(self.app.pictures(), [])

    def draw_and_wait(self, draw, box, what):
        """Draws, then waits until the screen changes around box (x0, y0, x1, y1)."""
        area = (box[0] - 4, box[1] - 8, box[2] + 5, box[3] + 9)
        before = self.s.screenshot().crop(area)
        draw()
        h.wait_until(lambda: h.exact_mismatch(self.s.screenshot().crop(area), before)
                     is not None, self.BOX_TIMEOUT, what, interval=0.1)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
