#!/usr/bin/python3
"""GUI tests of pinning an edited selection on the screen: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_pin.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [Test.name ...]

The cases run on one virtual desktop of 1280x800 over showpic's test picture, with editing on
for every selection. A pin's pixels are read from the X server's picture of the screen and
compared with what the overlay showed inside the selection; its window's rectangle comes from
the program's side (showpic --count-windows of the class CapzeltPin). Pictures are BMP files with
sequence names, decoded by PIL; the clipboard's DIB is read as in test_clipboard.py. Memory is
the Wine process's RssAnon (/proc/PID/status).
"""

import io
import os
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_edit as e  # noqa: E402
from bench_gui import resident_kb  # noqa: E402
from PIL import Image  # noqa: E402

PIN_CLASS = "CapzeltPin"
FRAME = e.FRAME  # the pin's frame: one pixel of the editing frame's blue around the picture


def framed(sel):
    """The pin's window for a picture shown at sel: one pixel more on every side."""
    return sel[0] - 1, sel[1] - 1, sel[2] + 1, sel[3] + 1


def key_log(path):
    """The lines of a showpic key log, none before its first key."""
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


class PinCase(e.EditCase):

    def pins(self):
        return sorted(rect for _, rect in self.helper.top_windows(PIN_CLASS))

    def wait_pins(self, rects, what):
        rects = sorted(rects)
        return h.wait_until(lambda: self.pins() == rects or None, self.BOX_TIMEOUT,
                            f"{what}: pins at {rects} (now {self.pins()})", interval=0.2)

    def pin_xwindow(self, window):
        """The X window of the pin whose window is at `window` (L, T, R, B)."""
        want = (window[0], window[1], window[2] - window[0], window[3] - window[1])

        def find():
            for wid in self.s.find_windows(cls=f"^{h.ere_escape(self.EXE_NAME)}$"):
                try:
                    if self.s.window_geometry(wid) == want:
                        return wid
                except RuntimeError:  # gone again
                    continue
            return None
        return h.wait_until(find, self.BOX_TIMEOUT, f"the pin's X window at {window}",
                            interval=0.1)

    def pin(self, start, end, rectangle=None):
        """Selects from start to end, draws a rectangle (corners given) when asked, pins it with
        Ctrl+T; returns (selection, what the overlay showed in it) once the pin shows that."""
        wid, sel = self.edit(start, end)
        if rectangle:
            self.draw_rectangle(wid, sel, *rectangle)
        self.s.move(self.s.width - 2, 2)   # away from the picture
        shown = self.s.stable_screenshot().crop(sel)
        self.s.key("ctrl+t", window=wid)
        self.wait_overlay_closed(wid)
        self.wait_shows(sel, shown, "the pin")
        return sel, shown

    def shows(self, sel, shown, shot=None):
        """None when the screen shows `shown` at sel inside a whole frame, else what differs."""
        shot = shot or self.s.screenshot()
        wrong = h.exact_mismatch(shot.crop(sel), shown)
        if wrong:
            return f"the picture: {wrong}"
        box = framed(sel)
        for side in ((box[0], box[1], box[2], sel[1]), (box[0], sel[3], box[2], box[3]),
                     (box[0], sel[1], sel[0], sel[3]), (sel[2], sel[1], box[2], sel[3])):
            colours = shot.crop(side).getcolors(1)   # None when it holds more than one
            if colours is None or colours[0][1] != FRAME:
                return f"the frame {side}: {colours or 'several colours'}"
        return None

    def wait_shows(self, sel, shown, what):
        h.wait_until(lambda: self.shows(sel, shown) is None, self.BOX_TIMEOUT,
                     f"{what} at {sel}", interval=0.2)

    def rss(self):
        return resident_kb(self.proc.pid)["RssAnon"]


class Pinning(PinCase):

    def test_shown_copied_saved_captured_and_freed(self):
        self.start()
        sel, shown = self.pin((300, 200), (700, 500), rectangle=((320, 220), (420, 300)))
        self.assertEqual(shown.getpixel((319 - sel[0], 260 - sel[1])), e.RED)
        self.assertEqual(self.pins(), [framed(sel)])
        self.assertEqual(self.app.pictures(), [], "pinning wrote a file")
        pin = self.pin_xwindow(framed(sel))
        self.s.click(600, 450)   # a click gives it the keys
        # Ctrl+C: the same DIB a capture puts there.
        self.s.key("ctrl+c", window=pin)
        dib = h.wait_until(lambda: self.helper.read_clipboard()["dib"], self.FILE_TIMEOUT,
                           "the pin's picture on the clipboard", interval=0.2)
        self.assertIsNone(h.exact_mismatch(Image.open(io.BytesIO(dib)).convert("RGB"), shown))
        # Ctrl+S: saved as a capture is.
        self.s.key("ctrl+s", window=pin)
        self.assertIsNone(h.exact_mismatch(self.next_picture(1), shown), "the saved pin")
        # PrintScreen shows the pin as any other window.
        self.s.key("Print")
        screen = self.next_picture(2)
        self.assertIsNone(self.shows(sel, shown, screen), "the pin on PrintScreen's picture")
        self.s.key("Escape", window=pin)
        self.wait_pins([], "Esc")

        # Memory: a large pin's picture goes back when it closes (measured from here: Wine
        # keeps a screen's worth for good from the second grab on).
        before = self.rss()
        sel, shown = self.pin((100, 100), (1100, 700))
        held = self.rss()
        self.s.click(600, 400)
        self.s.key("Escape", window=self.pin_xwindow(framed(sel)))
        self.wait_pins([], "Esc on the large pin")
        after = h.wait_until(lambda: (lambda kb: kb if kb <= before + 1024 else None)(self.rss()),
                             self.BOX_TIMEOUT, f"RssAnon back within 1 MB of {before} KiB",
                             interval=0.2)
        print(f"\n  RssAnon: {before} KiB before the pin, {held} with it "
              f"(picture {1000 * 600 * 4 // 1024}), {after} after Esc", file=sys.stderr)
        self.assertGreaterEqual(held, before + 1000 * 600 * 4 // 1024 // 2,
                                "the pin did not hold its picture")
        self.assertTrue(self.proc.alive())

    def test_two_pins_covered_zoomed_moved_closed_and_exit(self):
        h.write_ini(self.app.ini, {"Save": {"PicFormat": 1, "NameFormat": 1},
                                   "Region": {"Edit": 1}})
        self.start_capzelt()
        showpic, _ = self.helper.show_fullscreen(self.START_TIMEOUT)
        a, shown_a = self.pin((100, 100), (520, 300), rectangle=((150, 150), (250, 250)))
        b, shown_b = self.pin((600, 350), (900, 600))
        # The second overlay covered the first pin: it shows again, frame too.
        self.wait_shows(a, shown_a, "the first pin after the second was pinned")
        self.assertIsNone(self.shows(b, shown_b), "the second pin")
        self.assertEqual(self.pins(), sorted([framed(a), framed(b)]))
        # Another overlay covers both and goes: they show again, frames too.
        self.s.key("ctrl+alt+x")
        wid = self.wait_overlay()
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)
        self.wait_shows(a, shown_a, "the first pin after another overlay")
        self.wait_shows(b, shown_b, "the second pin after another overlay")

        # A wheel notch up at (200, 150): 110 %, the picture's point there stays there.
        self.s.click(200, 150)   # activates it; no drag
        self.s.xdotool("click", "4")
        zoomed = (90, 95, 552, 315)   # 200 - 1.1 * 100, 150 - 1.1 * 50, 462 x 220
        self.wait_pins([framed(zoomed), framed(b)], "the first pin zoomed")
        self.assertEqual(self.s.screenshot().getpixel((zoomed[0] - 1, zoomed[1] + 5)), FRAME)

        # A drag moves the second one by exactly the pointer's way.
        self.s.move(750, 450)
        self.s.xdotool("mousedown", "1")
        for x, y in ((745, 447), (700, 420), (650, 400)):
            self.s.move(x, y)
        self.s.xdotool("mouseup", "1")
        moved = (b[0] - 100, b[1] - 50, b[2] - 100, b[3] - 50)
        self.wait_pins([framed(zoomed), framed(moved)], "the second pin dragged")
        self.wait_shows(moved, shown_b, "the second pin moved")

        # A double click closes it; the other stays.
        time.sleep(0.6)  # the press of the drag must not make the click below a double one
        self.s.xdotool("mousemove", "700", "450", "click", "--repeat", "2", "--delay", "80", "1")
        self.wait_pins([framed(zoomed)], "the double click")

        # The right-button menu's last item, 关闭所有贴图, closes every pin.
        c, _ = self.pin((600, 350), (900, 600))
        self.wait_pins([framed(zoomed), framed(c)], "a second pin again")
        self.s.click(750, 450, button=3)
        menu = h.wait_until(lambda: self.s.popup_menus(self.EXE_NAME), self.BOX_TIMEOUT,
                            "the pin's menu", interval=0.1)[0]
        self.s.key("Up", window=menu)   # from no item to the last
        self.s.key("Return", window=menu)
        self.wait_pins([], "关闭所有贴图")
        h.wait_until(lambda: not self.s.popup_menus(self.EXE_NAME), self.BOX_TIMEOUT,
                     "the pin's menu gone", interval=0.1)
        self.pin((600, 350), (900, 600))

        # Exit from the tray menu with a pin open (the full-screen picture covers the tray).
        showpic.kill()
        self.open_menu_and_exit()
        self.assertEqual(self.proc.wait(self.START_TIMEOUT), 0)
        self.assertEqual(self.s.find_windows(cls=f"^{h.ere_escape(self.EXE_NAME)}$"), [])

    def test_an_overlay_opened_right_after_a_pin_stays_above_it(self):
        # The pins raise themselves for a second after an overlay closes (a window given the
        # keys back comes forward late); an overlay opened meanwhile must stay above them.
        self.start()
        sel, _ = self.pin((300, 200), (700, 500))
        self.s.key("ctrl+alt+x")
        wid = self.wait_overlay()
        changes = self.helper.watch_z_order([h.OVERLAY_CLASS, PIN_CLASS], 5000)
        self.s.key("Escape", window=wid)
        self.s.key("ctrl+alt+x")
        order = changes()
        closed = next((t for t, o in order if h.OVERLAY_CLASS not in o), None)
        opened = next((t for t, o in order if closed is not None and t > closed
                       and h.OVERLAY_CLASS in o), None)
        self.assertIsNotNone(opened, f"no overlay closed and opened again: {order}")
        # The pins' last raise comes 1000 ms after the close: the overlay must be there before.
        self.assertLess(opened - closed, 750, f"the second overlay came too late: {order}")
        # The order in force from 250 (or the opening) to 1000 ms after the close: the last
        # change before that and every change in it.
        since = max(closed + 250, opened)
        held = [[o for t, o in order if t <= since][-1]]
        held += [o for t, o in order if since < t <= closed + 1000]
        self.assertTrue(all(o == [h.OVERLAY_CLASS, PIN_CLASS] for o in held),
                        f"the pin above the overlay: {order}")

        # A drag that starts on the pin's place selects: the frozen screen, with the pin in it
        # or, when the window given the keys back came forward after the pin's raise (a busy
        # machine), without.
        wid = self.wait_overlay()
        start, end = (450, 300), (850, 650)
        self.s.move(*start)
        below = (start[0], start[1] + 30)   # the cross-hair's column, over the pin's picture
        dark = tuple(255 - max(v - h.DARKENING, 0) for v in h.pattern_pixel(*below))
        self.wait_pixels({below: dark}, f"the cross-hair at {start}")
        self.drag(start, end)
        sel2 = (*start, *end)
        self.wait_toolbar(sel2)
        self.s.key("Return", window=wid)
        covered = h.pattern_image(sel2)
        pinned = covered.copy()
        frame = Image.new("RGB", (sel[2] - start[0] + 1, sel[3] - start[1] + 1), FRAME)
        frame.paste(h.pattern_image((start[0], start[1], sel[2], sel[3])))
        pinned.paste(frame)
        saved = self.next_picture(1)
        self.assertTrue(h.exact_mismatch(saved, pinned) is None
                        or h.exact_mismatch(saved, covered) is None,
                        f"not the frozen screen: {h.exact_mismatch(saved, pinned)}")
        self.assertEqual(self.pins(), [framed(sel)], "the drag moved the pin")

    def test_a_polite_close_cancels_as_esc_does(self):
        # Alt+F4 or WM_CLOSE from another program, in every state of the overlay: the window
        # in front gets the keys again, the pin comes up over it again, nothing is written, and
        # the next overlay still shows the toolbar's tooltips.
        log = os.path.join(self.helper.folder, "front.log")
        self.start_capzelt_with()
        self.helper.show_fullscreen(self.START_TIMEOUT, log=log)
        pinned, shown = self.pin((40, 40), (520, 190))
        first = (500, 300)

        def tracking():
            wid = self.wait_overlay()
            self.s.move(*first)
            self.s.key("alt+F4", window=wid)
            return wid

        def dragging():
            wid = self.wait_overlay()
            self.s.move(*first)
            self.s.xdotool("mousedown", "1")
            self.addCleanup(self.s.xdotool, "mouseup", "1", check=False)
            self.s.move(700, 450)
            self.helper.post(h.OVERLAY_CLASS, e.WM_CLOSE, 0, 0)
            return wid

        def editing():
            wid, _ = self.edit(first, (800, 500))
            self.helper.post(h.OVERLAY_CLASS, e.WM_CLOSE, 0, 0)
            return wid

        def typing():
            wid, sel = self.edit(first, (800, 500))
            self.choose(wid, "t", sel, "text")
            self.s.click(550, 350)
            self.wait_text("")
            self.helper.post(h.OVERLAY_CLASS, e.WM_CLOSE, 0, 0)
            return wid
        for n, (name, close) in enumerate((("tracking", tracking), ("dragging", dragging),
                                           ("editing", editing), ("typing", typing)), 1):
            with self.subTest(state=name):
                if name != "editing" and name != "typing":
                    self.s.key("ctrl+alt+x")
                wid = close()
                self.wait_overlay_closed(wid)
                self.s.xdotool("mouseup", "1")
                letter = f"{0x40 + n:x}"   # A, B, C, D: a key per round
                self.s.key(chr(0x60 + n))
                h.wait_until(lambda: f"keydown {letter}" in key_log(log), self.BOX_TIMEOUT,
                             "the key after the close in the window in front", interval=0.2)
                self.wait_shows(pinned, shown, "the pin raised again")
                self.assertEqual(self.app.pictures(), [], f"the close while {name} wrote")

        sel = (first[0], first[1], 800, 500)
        wid, _ = self.edit(first, sel[2:])
        self.s.move(*e.centre(e.command_button(sel, "undo")))
        h.wait_until(lambda: self.helper.top_windows("tooltips_class32"), self.BOX_TIMEOUT,
                     "the undo button's tooltip", interval=0.2)
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)

    def open_menu_and_exit(self):
        # Right after another popup menu of the program (the pin's) Wine may open the tray menu
        # without giving it the keys: the menu is then closed and opened again.
        for attempt in range(3):
            menu = self.s.open_tray_menu(self.EXE_NAME) or self.s.open_tray_menu(self.EXE_NAME)
            self.assertIsNotNone(menu, "no tray menu opened from the tray icon")
            self.s.key("e", window=menu)  # Exit's access key
            try:
                h.wait_until(lambda: not self.proc.alive(), 5, "Exit", interval=0.1)
                return
            except h.WaitTimeout:
                if attempt == 2:
                    raise
                self.s.key("Escape", window=menu)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv, case_timeout=120,
                         run_timeout=300))
