#!/usr/bin/python3
"""GUI tests of the long capture: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_long.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [Test.name ...]

showpic --document shows a document of text-like lines in a window (the wheel scrolls it by 60
rows a notch) and writes the document as one tall screen would show it; the selection is set
to the window's client area on the region overlay with editing on, L starts the long capture,
xdotool's wheel (or the panel's auto-scroll) scrolls, Enter saves. The saved picture (decoded by
PIL) must equal the written document pixel for pixel. Keys reaching the document's window are
read from its log.
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_edit as e  # noqa: E402
from PIL import Image  # noqa: E402

PANEL_CAPTION = "长截图@Capzelt"
AUTO, STOP, DONE, CANCEL = "自动滚动", "停止滚动", "完成", "取消"
DOCUMENT = "document"   # the document window's title
NOTCH = 60              # rows a wheel notch scrolls the document by
DOCUMENT_ROWS = 900
WM_DISPLAYCHANGE = 0x007E


class LongCase(e.EditCase):

    def show_document(self, header=0, footer=0, caret=False, outer=(100, 60, 620, 470),
                      rows=DOCUMENT_ROWS):
        """The document's window (outer: its rectangle, rows: the document's height); returns
        its client rectangle and fills self.expected (the tall picture) and self.log (the
        window's log file)."""
        ready = self.helper._ready_path()
        expected = os.path.join(self.helper.folder, "expected.bmp")
        self.log = os.path.join(self.helper.folder, "document.log")
        extra = ["--header", str(header), "--footer", str(footer)] + (["--caret"] if caret else [])
        proc = self.s.start_program(
            self.helper.exe, "--window", *map(str, outer), "--document", "7", str(rows), *extra, "--expected", h.win_path(expected), "--title", DOCUMENT,
            "--log", h.win_path(self.log), "--ready", h.win_path(ready))
        h.wait_until(lambda: os.path.exists(ready) or not proc.alive(), self.START_TIMEOUT,
                     "the document's window")
        self.assertTrue(proc.alive(), "showpic ended")
        self.expected = Image.open(expected).convert("RGB")
        self.client = self.s.to_x(self.helper._read_ready(ready)["client"])
        self.header, self.footer = header, footer
        return self.client

    def log_lines(self):
        with open(self.log) as f:
            return f.read().split("\n")

    def panel(self):
        """The panel's controls by their text (buttons) or kind, or None while none shows."""
        rows = self.helper.inspect(PANEL_CAPTION)
        if not rows or not rows[0]["visible"]:
            return None
        return rows

    def panel_size(self):
        rows = self.panel() or []
        for row in rows[1:]:
            if row["cls"].lower() == "static" and " × " in row["text"]:
                w, _, hgt = row["text"].partition(" × ")
                return int(w), int(hgt)
        return None

    def wait_height(self, height, what):
        width = self.client[2] - self.client[0]
        h.wait_until(lambda: self.panel_size() == (width, height), self.BOX_TIMEOUT,
                     f"{what}: the panel says {width} × {height} (now {self.panel_size()})",
                     interval=0.2)

    def button(self, text):
        for row in self.panel() or []:
            if row["cls"].lower() == "button" and row["text"] == text:
                return row["rect"]
        return None

    def start_long(self, **look):
        """The document, the selection on its client area, L: waits for the panel."""
        client = self.show_document(**look)
        wid, sel = self.edit(client[:2], client[2:])
        self.assertEqual(sel, client)
        self.s.key("l", window=wid)
        self.wait_overlay_closed(wid)
        h.wait_until(self.panel, self.BOX_TIMEOUT, "the long capture's panel", interval=0.2)
        self.wait_height(client[3] - client[1], "the first picture")
        return client

    def wheel_to_the_end(self):
        client = self.client
        self.s.move((client[0] + client[2]) // 2, (client[1] + client[3]) // 2)
        view = client[3] - client[1] - self.header - self.footer
        top = 0
        while top < DOCUMENT_ROWS - view:
            self.s.xdotool("click", "5")
            top = min(top + NOTCH, DOCUMENT_ROWS - view)
            h.wait_until(lambda: f"document {top}" in self.log_lines(), self.BOX_TIMEOUT,
                         f"the document scrolled to {top}", interval=0.1)
            self.wait_height(client[3] - client[1] + top, f"the document at {top}")

    def done(self, name, key=True):
        """Enter (or 完成 clicked); returns the saved picture once the panel has gone."""
        if key:
            self.s.key("Return")
        else:
            self.s.click(*e.centre(self.button(DONE)))
        _, image = self.wait_picture(name)
        h.wait_until(lambda: self.panel() is None, self.BOX_TIMEOUT, "the panel to go",
                     interval=0.2)
        return image.convert("RGB")

    def foreground_is_document(self):
        rows = self.helper.inspect(DOCUMENT)
        return bool(rows and rows[0]["focus"])

    def assert_keys_reach_the_document(self):
        """Enter and Esc, given back: they reach the document's window again."""
        self.assertTrue(self.foreground_is_document(), "the document lost the keyboard")
        self.s.key("Return", "Escape", window=self.s.wait_window(name=f"^{DOCUMENT}$"))
        h.wait_until(lambda: {"keydown d", "keydown 1b"} <= set(self.log_lines()),
                     self.BOX_TIMEOUT, "Enter and Esc in the document's log", interval=0.1)


class LongCapture(LongCase):

    def test_the_wheel_then_enter_saves_the_whole_document_as_png(self):
        self.start_capzelt_with(1, PicFormat=2)
        self.start_long()
        self.wheel_to_the_end()
        picture = self.done(r"Capzelt_1\.png")
        self.assertIsNone(h.exact_mismatch(picture, self.expected))
        self.assertNotIn("keydown d", self.log_lines(), "Enter reached the document")
        self.assert_keys_reach_the_document()

    def test_auto_scroll_runs_to_the_end_and_the_buttons_take_no_keyboard(self):
        self.start_capzelt_with(1)
        self.start_long()
        self.s.click(*e.centre(self.button(AUTO)))
        h.wait_until(lambda: self.button(STOP), self.BOX_TIMEOUT, "停止滚动 while scrolling",
                     interval=0.1)
        self.assertTrue(self.foreground_is_document(), "a click on 自动滚动 took the keyboard")
        self.wait_height(DOCUMENT_ROWS, "auto-scroll at the end")
        h.wait_until(lambda: self.button(AUTO), self.BOX_TIMEOUT, "auto-scroll to stop",
                     interval=0.2)
        picture = self.done(r"Capzelt_1\.bmp", key=False)
        self.assertIsNone(h.exact_mismatch(picture, self.expected))
        self.assert_keys_reach_the_document()

    def test_a_sticky_header_and_footer_appear_once(self):
        self.start_capzelt_with(1)
        self.start_long(header=40, footer=30)
        self.wheel_to_the_end()
        picture = self.done(r"Capzelt_1\.bmp")
        self.assertIsNone(h.exact_mismatch(picture, self.expected))

    def test_a_blinking_caret_changes_only_its_own_cell(self):
        self.start_capzelt_with(1, PicFormat=2)
        client = self.start_long(caret=True)
        self.wheel_to_the_end()
        picture = self.done(r"Capzelt_1\.png")
        mid = (client[2] - client[0]) // 2
        self.assertIsNone(e.only_differs_in(picture, self.expected, [(mid, 100, mid + 2, 116)]))

    def test_esc_and_cancel_save_nothing_and_printscreen_works_meanwhile(self):
        self.start_capzelt_with(1)
        self.start_long()
        # Meanwhile the region shortcut opens nothing (handled before the PrintScreen that
        # follows it) and PrintScreen captures as always.
        self.s.key("ctrl+alt+x")
        self.s.key("Print")
        self.wait_picture(r"Capzelt_1\.bmp")
        self.assertEqual(self.overlays(), [], "a region overlay opened over the long capture")
        self.assertIsNotNone(self.panel())
        self.s.key("Escape")
        h.wait_until(lambda: self.panel() is None, self.BOX_TIMEOUT, "Esc", interval=0.2)
        self.assertNotIn("keydown 1b", self.log_lines(), "Esc reached the document")
        client = self.client
        wid, _ = self.edit(client[:2], client[2:])
        self.s.key("l", window=wid)
        h.wait_until(lambda: self.button(CANCEL), self.BOX_TIMEOUT, "the panel again",
                     interval=0.2)
        self.s.click(*e.centre(self.button(CANCEL)))
        h.wait_until(lambda: self.panel() is None, self.BOX_TIMEOUT, "取消", interval=0.2)
        # Nothing was written: a later PrintScreen's picture is the next file.
        self.s.key("Print")
        self.wait_picture(r"Capzelt_2\.bmp")
        self.assertEqual(self.app.pictures(), ["Capzelt_1.bmp", "Capzelt_2.bmp"])
        self.assert_keys_reach_the_document()

    def test_a_change_of_the_monitors_and_exit_end_it_without_a_file(self):
        self.start_capzelt_with(1)
        client = self.start_long()
        self.helper.post("CapzeltLongPanel", WM_DISPLAYCHANGE, 32, (768 << 16) | 1024)
        h.wait_until(lambda: self.panel() is None, self.BOX_TIMEOUT,
                     "the panel to go at WM_DISPLAYCHANGE", interval=0.2)
        wid, _ = self.edit(client[:2], client[2:])
        self.s.key("l", window=wid)
        h.wait_until(self.panel, self.BOX_TIMEOUT, "the panel again", interval=0.2)
        self.s.key("e", window=self.open_menu())  # 退出
        self.assertEqual(self.proc.wait(self.START_TIMEOUT), 0)
        self.assertEqual(self.app.pictures(), [])


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv, case_timeout=120,
                         run_timeout=170))
