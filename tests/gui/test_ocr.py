#!/usr/bin/python3
"""GUI tests of reading the text in a selection: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_ocr.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [Test.name ...]

textpic (built beside showpic) shows known lines drawn by GDI in a top-most window; the cases
select them on the region overlay with editing on and read them with O, the toolbar's button or
a pin's menu. The text window's state comes from showpic --inspect (its edit box's first line),
its text as a whole from the clipboard after 复制 (showpic --read-clipboard); a clipboard held
busy by showpic gives the error balloon.
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_edit as e  # noqa: E402

CAPTION = "提取文字@Capzelt"
TEXT_CLASS = "CapzeltText"
READING, NOTHING = "正在识别…", "未识别到文字"
LINES = ["屏幕上的文字识别，中文测试", "Reading text on the screen, 2024."]
MANY = [f"第{i}行：The quick brown fox jumps over the lazy dog, 敏捷的棕色狐狸跳过了懒狗 {i}。"
        for i in range(1, 27)]


class OcrCase(e.EditCase):

    READ_TIMEOUT = 60   # a reading under Wine, engines made first

    def show_lines(self, lines, x=200, y=150):
        """textpic's window with `lines` at (x, y); returns its client rectangle."""
        path = os.path.join(self.helper.folder, f"lines{len(lines)}.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        ready = path + ".ready"
        if os.path.exists(ready):
            os.remove(ready)   # an earlier window's
        textpic = os.path.join(os.path.dirname(h.Suite.options.showpic), "textpic.exe")
        proc = self.s.start_program(textpic, "--lines", h.win_path(path), "--px", "16",
                                    "--quality", "grey", "--window", str(x), str(y),
                                    "--ready", h.win_path(ready))
        h.wait_until(lambda: os.path.exists(ready) or not proc.alive(), self.START_TIMEOUT,
                     "textpic's lines")
        self.assertTrue(proc.alive(), f"textpic ended with code {proc.returncode}")
        with open(ready) as f:
            return tuple(int(v) for v in f.read().split()[1:5])

    def windows(self):
        return self.helper.top_windows(TEXT_CLASS)

    def wait_windows(self, count, what):
        def counted():
            w = self.windows()
            return (w,) if len(w) == count else None   # a tuple: [] alone would be no answer
        return h.wait_until(counted, self.BOX_TIMEOUT, f"{what}: {count} text windows",
                            interval=0.2)[0]

    def controls(self):
        rows = self.helper.inspect(CAPTION) or []
        return {r["cls"].upper(): r for r in rows if r["kind"] == "child" and r["cls"].upper() == "EDIT"}, \
            {r["text"]: r for r in rows if r["kind"] == "child" and r["cls"].upper() == "BUTTON"}, \
            next((r for r in rows if r["kind"] == "window"), None)

    def wait_read(self, first_line):
        """Waits until the text window's box shows `first_line` first; returns its controls."""
        def done():
            edits, buttons, window = self.controls()
            edit = edits.get("EDIT")
            return (edit, buttons, window) if edit and edit["text"] == first_line else None
        return h.wait_until(done, self.READ_TIMEOUT, f"the text window reading {first_line!r}",
                            interval=0.3)

    def clipboard_text(self):
        """The clipboard's Unicode text, CR LF kept, or None."""
        path = os.path.join(self.helper.folder, "clipboard.bmp")
        rc, out = self.s.run_program(self.helper.exe, "--read-clipboard", h.win_path(path))
        if rc != 0 or "\ntext " not in out:
            return None
        text = out.split("\ntext ", 1)[1]
        return text.split("\ndib ", 1)[0][:-1] if text.endswith("\n") or "\ndib " in text else text

    def read_selection(self, box, how="o", dpi=96):
        """Selects `box` with a margin, reads it with O (or the toolbar's button, at 100 %)."""
        start, end = (box[0] - 12, box[1] - 12), (box[2] + 12, box[3] + 12)
        if dpi == 96:
            wid, sel = self.edit(start, end)
        else:   # the toolbar's corner below the selection's, at the scale (room on its left)
            wid, sel = self.select(start, end)
            below, inside = round((e.HANDLE + e.CLEARANCE) * dpi / 96), 2 * dpi // 96 + 2
            self.wait_pixels({(sel[2] - inside, sel[3] + below + inside): e.TOOLBAR_BACK},
                             "the toolbar")
        if how == "o":
            self.s.key("o", window=wid)
        else:
            self.s.click(*e.centre(e.command_button(sel, "read")))
        self.wait_overlay_closed(wid)
        return sel

    def text_xwindow(self):
        return self.s.wait_window(name=f"^{h.ere_escape(CAPTION)}$", timeout=self.BOX_TIMEOUT)

    def press(self, button):
        r = button["rect"]
        self.s.click((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)


class Reading(OcrCase):

    def test_o_reads_the_lines_and_copy_puts_them_on_the_clipboard(self):
        self.start_capzelt_with(edit=1)
        box = self.show_lines(LINES)
        self.read_selection(box)
        [(caption, _)] = self.wait_windows(1, "after O")
        self.assertEqual(caption, CAPTION)
        edit, buttons, window = self.wait_read(LINES[0])
        self.assertTrue(window["focus"], "the text window is not in front")
        self.assertTrue(edit["focus"], "the text box has not the keys")
        self.assertEqual(edit["value"], 0, "the text is read-only")
        self.press(buttons["复制"])   # everything is selected: all of it
        text = h.wait_until(self.clipboard_text, self.FILE_TIMEOUT, "text on the clipboard",
                            interval=0.2)
        self.assertEqual(text, "\r\n".join(LINES))
        self.assertEqual(self.app.pictures(), [], "reading wrote a picture")
        # A clipboard that another program keeps busy: the balloon.
        before = self.shell_windows()
        holder = self.helper.hold_clipboard(4000)
        self.press(buttons["复制"])
        self.wait_error_balloon(before)
        self.assertEqual(holder.wait(self.BOX_TIMEOUT), 0)
        self.s.key("Escape", window=self.text_xwindow())
        self.wait_windows(0, "Esc")
        self.assertTrue(self.proc.alive())

    def test_the_toolbar_button_and_a_pins_menu_read_too(self):
        self.start_capzelt_with(edit=1)
        box = self.show_lines(LINES)
        self.read_selection(box, how="button")
        _, buttons, _ = self.wait_read(LINES[0])
        self.press(buttons["关闭"])
        self.wait_windows(0, "关闭")
        # A pin of the same lines: its menu's third item, 提取文字.
        wid, sel = self.edit((box[0] - 12, box[1] - 12), (box[2] + 12, box[3] + 12))
        self.s.key("ctrl+t", window=wid)
        self.wait_overlay_closed(wid)
        self.s.click(sel[0] + 5, sel[1] + 5, button=3)
        menu = h.wait_until(lambda: self.s.popup_menus(self.EXE_NAME), self.BOX_TIMEOUT,
                            "the pin's menu", interval=0.1)[0]
        for _ in range(3):
            self.s.key("Down", window=menu)
        self.s.key("Return", window=menu)
        self.wait_windows(1, "the pin's 提取文字")
        self.wait_read(LINES[0])

    def test_nothing_to_read_closing_while_reading_and_exit(self):
        self.start_capzelt_with(edit=1)
        # Blank screen: no text.
        self.read_selection((600, 500, 700, 560))
        self.wait_read(NOTHING)
        self.s.key("Escape", window=self.text_xwindow())
        self.wait_windows(0, "Esc")
        # Many lines take a while: closed while it still says so, the reading stops.
        box = self.show_lines(MANY, x=20, y=20)
        self.read_selection(box)
        self.wait_windows(1, "the second reading")
        self.assertEqual(self.controls()[0]["EDIT"]["text"], READING)
        self.s.key("Escape", window=self.text_xwindow())
        self.wait_windows(0, "Esc while reading")
        self.assertTrue(self.proc.alive(), "closing while reading ended the program")
        # Exit with a text window open (the lines' window covers the tray: it goes first).
        self.read_selection(box)
        self.wait_windows(1, "the third reading")
        self.s.run_program(self.helper.exe, "--post", "CapzeltTextPic", "0x10", "0", "0")
        self.open_menu_and_exit()
        self.assertEqual(self.proc.wait(self.START_TIMEOUT), 0)
        self.assertEqual(self.windows(), [])

    def test_laid_out_from_100_to_200_percent(self):
        """The window's parts inside it and apart, on the screen, the buttons of the scale's
        height, the text read as at 100 %."""
        heights = {}
        for dpi in (96, 144, 192):
            with self.subTest(dpi=dpi):
                self.at_scale(dpi)
                self.start_capzelt_with(edit=1)
                self.read_selection(self.show_lines(LINES, x=900), dpi=dpi)
                edit, buttons, window = self.wait_read(LINES[0])
                left, top, right, bottom = window["rect"]
                self.assertTrue(0 <= left and 0 <= top and right <= self.s.width
                                and bottom <= self.s.height, f"the window at {window['rect']}")
                kids = [r for r in self.helper.inspect(CAPTION) if r["kind"] == "child"]
                self.assertEqual(len(kids), 3, kids)   # the box and two buttons (the picture is painted)
                for i, a in enumerate(kids):
                    r = a["rect"]
                    self.assertTrue(left < r[0] and top < r[1] and r[2] < right and r[3] < bottom,
                                    f"{a} outside the window at {window['rect']}")
                    for b in kids[i + 1:]:
                        q = b["rect"]
                        self.assertFalse(max(r[0], q[0]) < min(r[2], q[2])
                                         and max(r[1], q[1]) < min(r[3], q[3]), f"{a} and {b}")
                heights[dpi] = [b["rect"][3] - b["rect"][1] for b in buttons.values()]
                self.s.key("Escape", window=self.text_xwindow())
                self.wait_windows(0, "Esc")
        for dpi in (144, 192):
            for at100, scaled in zip(heights[96], heights[dpi]):
                self.assertAlmostEqual(scaled, at100 * dpi / 96, delta=2, msg=heights)

    def open_menu_and_exit(self):
        menu = self.open_menu()
        self.s.key("Up", window=menu)   # from no item to the last, 退出
        self.s.key("Return", window=menu)


def main():
    return h.run_suite(__name__, __doc__.splitlines()[0], sys.argv, case_timeout=150,
                       run_timeout=480)


if __name__ == "__main__":
    sys.exit(main())
