#!/usr/bin/python3
"""GUI tests of editing a kept selection on the region overlay: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_edit.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [--layout left|above] [-v] [Test.name ...]

Without --layout the cases run on one virtual desktop of 1280x800 over showpic's test picture;
with --layout only the two-monitor case runs, on test_monitors.py's two-monitor X server.
Pictures are written as BMP with sequence names, decoded by PIL and compared pixel for pixel
with the X server's own picture of the overlay (import -window root) and with the test picture
(harness.pattern_image). The mouse draws with xdotool: mousemove, mousedown 1, mousemove,
mouseup 1; keys go to the overlay's X window.
"""

import io
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402

RED = (0xFF, 0x00, 0x00)          # the first colour, chosen at start
BLUE = (0x00, 0x78, 0xFF)         # the fifth colour
COLOURS = [(0xFF, 0x00, 0x00), (0xFF, 0x8C, 0x00), (0xFF, 0xE6, 0x00), (0x00, 0xB0, 0x50),
           BLUE, (0x8C, 0x3C, 0xFF), (0x00, 0x00, 0x00), (0xFF, 0xFF, 0xFF)]
FRAME = (0x1E, 0x90, 0xFF)        # the selection's frame and handles
ACCENT = FRAME                    # the chosen colour's button
TOOLBAR_BACK = (0x2B, 0x2B, 0x2B)  # the toolbar's background
CHOSEN = (0x50, 0x50, 0x50)       # the chosen tool's button
# The toolbar's layout at 100 %: square buttons, padding around them, a separator before undo;
# it stands a handle and a clearance below the selection, right-aligned with it.
BUTTON, PAD, SEPARATOR, HANDLE, CLEARANCE = 28, 4, 8, 7, 4
COMMANDS = ["rectangle", "ellipse", "arrow", "pen", "marker", "text", "step", "cover",
            "undo", "redo", "cancel", "pin", "long", "read", "copy", "save"]
TOOLBAR_WIDTH = len(COMMANDS) * BUTTON + SEPARATOR + 2 * PAD
TOOLBAR_HEIGHT = 2 * BUTTON + 2 * PAD   # with a tool chosen: its colours under the commands
WM_CHAR, WM_IME_CHAR, WM_CLOSE = 0x0102, 0x0286, 0x0010
SEQUENCE_BMP = r"Capzelt_(\d+)\.bmp"


def toolbar_origin(selection):
    """The toolbar's top left for a selection with room below it."""
    return selection[2] - TOOLBAR_WIDTH, selection[3] + HANDLE + CLEARANCE


def command_button(selection, name):
    """The rectangle of a command's button."""
    left, top = toolbar_origin(selection)
    i = COMMANDS.index(name)
    x = left + PAD + i * BUTTON + (SEPARATOR if i >= COMMANDS.index("undo") else 0)
    return x, top + PAD, x + BUTTON, top + PAD + BUTTON


def colour_button(selection, i):
    left, top = toolbar_origin(selection)
    x, y = left + PAD + i * BUTTON, top + PAD + BUTTON
    return x, y, x + BUTTON, y + BUTTON


def centre(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def inside(box, selection):
    """box (screen coordinates) in the coordinates of the selection's picture."""
    return box[0] - selection[0], box[1] - selection[1], box[2] - selection[0], box[3] - selection[1]


def only_differs_in(image, reference, boxes):
    """None when image equals reference everywhere outside boxes, else a description."""
    masked = reference.copy()
    for box in boxes:
        masked.paste(image.crop(box), box[:2])
    return h.exact_mismatch(image, masked)


def colour_box(image, colour):
    """The bounding box of the pixels of exactly that colour, or None."""
    r, g, b = ImageChops.difference(image, Image.new("RGB", image.size, colour)).split()
    largest = ImageChops.lighter(ImageChops.lighter(r, g), b)
    return largest.point(lambda v: 255 if v == 0 else 0).getbbox()


def colour_count(image, colour, box=None):
    part = image.crop(box) if box else image
    return dict((c, n) for n, c in part.getcolors(part.size[0] * part.size[1])).get(colour, 0)


class EditCase(h.CapzeltTestCase):
    """Steps shared by the cases below."""

    def start_capzelt_with(self, edit=1, **save):
        """Capzelt writing BMP files with sequence names, with [Region] Edit=edit."""
        h.write_ini(self.app.ini, {"Save": {"PicFormat": 1, "NameFormat": 1, **save},
                                   "Region": {"Edit": edit}})
        return self.start_capzelt()

    def start(self, edit=1, **save):
        """The same over showpic's full-screen test picture."""
        proc = self.start_capzelt_with(edit, **save)
        self.helper.show_fullscreen(self.START_TIMEOUT)
        return proc

    def next_picture(self, n):
        _, image = self.wait_picture(rf"Capzelt_{n}\.bmp")
        self.assertEqual(image.format, "BMP")
        return image.convert("RGB")

    def wait_pixels(self, expected, what):
        """Waits until the X screen has the colours {(x, y): (r, g, b)}."""
        def shown():
            shot = self.s.screenshot()
            return shot if all(shot.getpixel(p) == c for p, c in expected.items()) else None
        return h.wait_until(shown, self.BOX_TIMEOUT, what, interval=0.1)

    def wait_toolbar(self, selection, tool=None):
        """Waits until the toolbar stands below the selection (with `tool` chosen, or none)."""
        left, top = toolbar_origin(selection)
        expected = {(left + 2, top + 2): TOOLBAR_BACK}
        for name in COMMANDS[:8]:
            b = command_button(selection, name)
            chosen = name == tool
            expected[(b[0] + 1, b[1] + 1)] = CHOSEN if chosen else TOOLBAR_BACK
        self.wait_pixels(expected, f"the toolbar below {selection} with {tool or 'no'} tool")

    def select(self, start, end, ctrl=False, window=None):
        """Opens the overlay (its key sent to `window`, default the desktop) and drags a
        selection (with Ctrl held at the release); returns (its X window, the selection)."""
        self.s.park_pointer()
        frozen = self.s.stable_screenshot()
        self.s.key("ctrl+alt+x", window=window)
        wid = self.wait_overlay()
        self.s.move(*start)
        # The overlay follows the pointer: the cross-hair's column, inverted, under it.
        below = (start[0], start[1] + 30)
        dark = tuple(255 - max(v - h.DARKENING, 0) for v in frozen.getpixel(below))
        self.wait_pixels({below: dark}, f"the cross-hair at {start}")
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        if ctrl:
            self.s.focus(wid)
            self.s.xdotool("keydown", "ctrl")
            self.addCleanup(self.s.xdotool, "keyup", "ctrl", check=False)
        self.s.xdotool("mouseup", "1")
        if ctrl:
            self.s.xdotool("keyup", "ctrl")
        return wid, (min(start[0], end[0]), min(start[1], end[1]), max(start[0], end[0]),
                     max(start[1], end[1]))

    def edit(self, start, end):
        """A selection kept for editing: the toolbar shows below it."""
        wid, selection = self.select(start, end)
        self.wait_toolbar(selection)
        return wid, selection

    def choose(self, wid, key, selection, tool):
        self.s.key(key, window=wid)
        self.wait_toolbar(selection, tool)

    def drag(self, start, end):
        self.s.move(*start)
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        self.s.xdotool("mouseup", "1")

    def draw_rectangle(self, wid, selection, start, end):
        """The rectangle tool, a rectangle from start to end; waits until its left side shows
        (a 4-pixel stroke: the two columns either side of it wholly red)."""
        self.choose(wid, "r", selection, "rectangle")
        self.drag(start, end)
        mid = (start[1] + end[1]) // 2
        self.wait_pixels({(start[0] - 1, mid): RED, (start[0], mid): RED}, "the rectangle")

    def draw_arrow(self, wid, selection, start, end):
        """The arrow tool, an arrow from start to end; waits until its shaft shows."""
        self.choose(wid, "a", selection, "arrow")
        self.drag(start, end)
        self.wait_pixels({centre((*start, *end)): RED}, "the arrow's shaft")

    def text_control(self):
        """The text's edit control on the overlay: (text, rectangle), or None."""
        rows = self.helper.inspect(h.OVERLAY_CAPTION) or []
        for row in rows[1:]:
            if row["cls"].lower() == "edit" and row["visible"]:
                return row["text"], row["rect"]
        return None

    def wait_text(self, text):
        return h.wait_until(lambda: (lambda c: c if c and c[0] == text else None)(
            self.text_control()), self.BOX_TIMEOUT, f"the text {text!r} in its control",
            interval=0.2)[1]

    def assert_only(self, names, what):
        self.assertEqual(h.list_files(self.app.folder, SEQUENCE_BMP), names, what)


class Editing(EditCase):

    def test_shapes_drawn_with_the_mouse_are_saved_as_shown(self):
        self.start()
        wid, sel = self.edit((300, 200), (700, 500))
        shot = self.s.screenshot()
        # The selection shows exactly what will be saved; the frame lies outside it.
        self.assertIsNone(h.exact_mismatch(shot.crop(sel), h.pattern_image(sel)))
        self.assertEqual([shot.getpixel(p) for p in ((299, 350), (700, 350), (500, 199))],
                         [FRAME] * 3)
        self.draw_rectangle(wid, sel, (350, 250), (450, 330))
        self.draw_arrow(wid, sel, (520, 450), (660, 260))
        shown = self.s.stable_screenshot().crop(sel)
        self.s.key("Return", window=wid)
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertIsNone(h.exact_mismatch(image, shown), "not what the overlay showed")
        for p in ((349, 290), (450, 290), (400, 249), (400, 330), (590, 355), (653, 267)):
            self.assertEqual(image.getpixel((p[0] - sel[0], p[1] - sel[1])), RED, f"at {p}")
        shapes = [inside((345, 245, 456, 336), sel), inside((505, 245, 675, 465), sel)]
        self.assertIsNone(only_differs_in(image, h.pattern_image(sel), shapes),
                          "changed outside the shapes")
        self.assertEqual(self.app.pictures(), ["Capzelt_1.bmp"])

    def test_cover_is_one_opaque_colour(self):
        self.start()
        wid, sel = self.edit((200, 150), (600, 450))
        self.choose(wid, "b", sel, "cover")
        swatch = colour_button(sel, COLOURS.index(BLUE))
        self.s.click(*centre(swatch))
        self.wait_pixels({(swatch[0] + 1, swatch[1] + 1): ACCENT}, "the blue colour chosen")
        self.drag((250, 200), (400, 330))
        self.wait_pixels({(250, 200): BLUE, (400, 330): BLUE}, "the cover")
        self.s.key("Return", window=wid)
        image = self.next_picture(1)
        box = inside((250, 200, 401, 331), sel)   # both corners included
        area = (box[2] - box[0]) * (box[3] - box[1])
        self.assertEqual(image.crop(box).getcolors(), [(area, BLUE)],
                         "not every pixel of the box is the cover's colour")
        self.assertIsNone(only_differs_in(image, h.pattern_image(sel), [box]),
                          "the cover reaches outside its box")

    def test_ctrl_c_copies_without_a_file(self):
        self.start()
        wid, sel = self.edit((300, 200), (640, 460))
        self.draw_rectangle(wid, sel, (320, 220), (420, 300))
        shown = self.s.stable_screenshot().crop(sel)
        self.s.key("ctrl+c", window=wid)
        self.wait_overlay_closed(wid)
        dib = h.wait_until(lambda: self.helper.read_clipboard()["dib"], self.FILE_TIMEOUT,
                           "a picture on the clipboard", interval=0.2)
        copy = Image.open(io.BytesIO(dib)).convert("RGB")
        self.assertIsNone(h.exact_mismatch(copy, shown), "not what the overlay showed")
        self.assertEqual(copy.getpixel((319 - sel[0], 260 - sel[1])), RED)
        # PrintScreen's picture comes after anything the copy might have written.
        self.s.key("Print")
        self.next_picture(1)
        self.assert_only(["Capzelt_1.bmp"], "the copy wrote a file")

    def test_esc_and_the_right_button_write_nothing(self):
        self.start()

        def esc(wid, _sel):
            self.s.key("Escape", window=wid)

        def right(_wid, _sel):
            self.s.click(450, 300, 3)

        def esc_twice_while_typing(wid, sel):
            self.choose(wid, "t", sel, "text")
            self.s.click(350, 250)
            self.wait_text("")
            self.s.type_text("x", window=wid)
            self.wait_text("x")
            self.s.key("Escape", window=wid)   # ends the text and keeps it
            h.wait_until(lambda: self.text_control() is None, self.BOX_TIMEOUT,
                         "the text's control to go", interval=0.2)
            self.assertEqual(len(self.overlays()), 1, "the first Esc closed the overlay")
            self.s.key("Escape", window=wid)
        def close_while_typing(wid, sel):  # Alt+F4 or a polite close from outside
            self.choose(wid, "t", sel, "text")
            self.s.click(350, 250)
            self.wait_text("")
            self.helper.post(h.OVERLAY_CLASS, WM_CLOSE, 0, 0)
        ways = {"Esc": esc, "right button": right, "Esc twice while typing": esc_twice_while_typing,
                "WM_CLOSE while typing": close_while_typing}
        for n, (name, close) in enumerate(ways.items(), 1):
            with self.subTest(close=name):
                wid, sel = self.edit((300, 200), (640, 460))
                self.draw_rectangle(wid, sel, (320, 220), (420, 300))
                close(wid, sel)
                self.wait_overlay_closed(wid)
                self.s.key("Print")
                self.next_picture(n)
                self.assert_only([f"Capzelt_{i}.bmp" for i in range(1, n + 1)],
                                 f"{name} wrote a file")

    def test_undo_and_redo(self):
        self.start()
        wid, sel = self.edit((300, 200), (700, 500))
        self.draw_rectangle(wid, sel, (350, 250), (450, 330))
        first = self.s.stable_screenshot().crop(sel)
        self.draw_arrow(wid, sel, (520, 450), (660, 260))
        both = self.s.stable_screenshot().crop(sel)
        self.assertIsNotNone(h.exact_mismatch(first, both))
        for keys, expected, what in (("ctrl+z", first, "the arrow undone"),
                                     ("ctrl+y", both, "the arrow redone"),
                                     ("ctrl+z", first, "the arrow undone again")):
            self.s.key(keys, window=wid)
            self.wait_screen(expected, what, box=sel)
        self.s.key("Return", window=wid)
        image = self.next_picture(1)
        self.assertIsNone(h.exact_mismatch(image, first), "not the picture without the arrow")

    def test_moved_by_keys_and_a_drag_resized_by_a_handle(self):
        self.start()
        wid, sel = self.edit((300, 200), (500, 350))
        # Arrows move it (Shift: ten pixels); Ctrl+arrows move its right and bottom sides.
        self.s.key("Right", "Right", "Right", "shift+Down", "ctrl+Right", "ctrl+Right", "ctrl+Down",
                   window=wid)
        sel = (303, 210, 505, 361)
        self.wait_toolbar(sel)
        # The bottom right handle touches the selection's corner from outside.
        self.drag((sel[2] + 3, sel[3] + 3), (sel[2] + 103, sel[3] + 53))
        sel = (303, 210, 605, 411)
        self.wait_toolbar(sel)
        # A drag inside it moves it.
        self.drag((400, 300), (350, 320))
        sel = (253, 230, 555, 431)
        self.wait_toolbar(sel)
        self.s.click(*centre(command_button(sel, "save")))
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(sel)))

    def test_typed_text_latin_and_chinese(self):
        self.start()
        wid, sel = self.edit((300, 200), (800, 500))
        self.choose(wid, "t", sel, "text")
        self.s.click(330, 230)
        self.wait_text("")
        # Letters that are the keys of tools go into the text.
        self.s.type_text("rear", window=wid)
        latin = self.wait_text("rear")
        # Chinese as an input method commits it.
        self.helper.post(h.OVERLAY_CLASS + "/Edit", WM_IME_CHAR, ord("中"), 1)
        self.helper.post(h.OVERLAY_CLASS + "/Edit", WM_CHAR, ord("文"), 1)
        grown = self.wait_text("rear中文")
        self.assertGreater(grown[2], latin[2], "the control did not grow with the text")
        self.wait_toolbar(sel, "text")
        self.s.key("Escape", window=wid)
        h.wait_until(lambda: self.text_control() is None, self.BOX_TIMEOUT,
                     "the text's control to go", interval=0.2)
        # The text tool is still chosen: a click opens another text.
        self.s.click(330, 420)
        self.wait_text("")
        self.s.key("Escape", window=wid)
        h.wait_until(lambda: self.text_control() is None, self.BOX_TIMEOUT,
                     "the second text's control to go", interval=0.2)
        shown = self.s.stable_screenshot().crop(sel)
        self.s.key("Return", window=wid)
        image = self.next_picture(1)
        self.assertIsNone(h.exact_mismatch(image, shown), "not what the overlay showed")
        pattern = h.pattern_image(sel)
        changed = ImageChops.difference(image, pattern).getbbox()
        self.assertIsNotNone(changed, "no text in the picture")
        self.assertTrue(changed[0] >= 30 and changed[1] >= 30, f"changed from {changed[:2]} on, "
                        "before the texts' corner (30, 30)")

        def reds(box):
            a, b = image.crop(box).getdata(), pattern.crop(box).getdata()
            return sum(1 for p, q in zip(a, b) if p != q and p[0] >= 200 and p[1] < 80
                       and p[2] < 80)
        self.assertGreater(reds(inside((330, 230, latin[2], latin[3]), sel)), 50,
                           "no red letters")
        # The Chinese characters reach beyond the control as it was for the Latin letters and
        # one more.
        self.assertGreater(reds(inside((latin[2], 230, grown[2], grown[3]), sel)), 20,
                           "no Chinese characters drawn")

    def test_edit_off_saves_at_once_and_ctrl_keeps_the_selection(self):
        self.start(edit=0)
        wid, sel = self.select((300, 200), (557, 331))
        image = self.next_picture(1)
        self.wait_overlay_closed(wid)
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(sel)))
        wid, sel = self.select((300, 200), (700, 400), ctrl=True)
        self.wait_toolbar(sel)
        # PrintScreen while editing: its picture comes after anything the release wrote.
        self.s.key("Print", window=wid)
        self.next_picture(2)
        self.assert_only(["Capzelt_1.bmp", "Capzelt_2.bmp"], "the release with Ctrl saved")
        self.s.key("Return", window=wid)
        image = self.next_picture(3)
        self.wait_overlay_closed(wid)
        self.assertIsNone(h.exact_mismatch(image, h.pattern_image(sel)))

    def in_front(self, title):
        rows = self.helper.inspect(title)
        return bool(rows) and rows[0]["focus"]

    def assert_in_front_again(self, title, box):
        """Opens the overlay with the window titled `title` in front and closes it by a drag
        that saves, by Esc and by Enter after editing: each time that window is the foreground
        window again, and the part `box` of the screen (Windows coordinates) shows the test
        picture again, with nothing (the taskbar) come up over it."""
        def save():
            wid, _ = self.select((300, 200), (557, 331))
            return wid, 1

        def esc():
            self.s.key("ctrl+alt+x")
            wid = self.wait_overlay()
            self.s.key("Escape", window=wid)
            return wid, 0

        def edit():
            wid, sel = self.select((300, 200), (700, 400), ctrl=True)
            self.wait_toolbar(sel)
            self.s.key("Return", window=wid)
            return wid, 1
        shown = self.s.to_x(box)
        pictures = 0
        for name, close in (("a drag that saves", save), ("Esc", esc),
                            ("Enter after editing", edit)):
            with self.subTest(front=title, close=name):
                if not self.in_front(title):   # an earlier round failed
                    self.s.click(*centre(shown))
                h.wait_until(lambda: self.in_front(title), self.BOX_TIMEOUT,
                             f"{title} in front before the overlay", interval=0.2)
                wid, saved = close()
                self.wait_overlay_closed(wid)
                pictures += saved
                if saved:
                    self.next_picture(pictures)
                h.wait_until(lambda: self.in_front(title), self.BOX_TIMEOUT,
                             f"{title} in front again after {name}", interval=0.2)
                self.wait_screen(h.pattern_image(box), f"{title} uncovered", box=shown)

    def test_the_window_in_front_is_in_front_again(self):
        self.start_capzelt_with(edit=0)
        _, info = self.helper.show_window(200, 150, 400, 300, title="front")
        self.assert_in_front_again("front", info["client"])

    def test_a_full_screen_window_in_front_stays_uncovered(self):
        self.start_capzelt_with(edit=0)
        _, box = self.helper.show_fullscreen(self.START_TIMEOUT)
        full = (0, 0, self.s.width, self.s.height)
        self.assertEqual(box, full, "the taskbar over the full-screen window at the start")
        self.assert_in_front_again("showpic", full)


class TwoMonitors(EditCase):

    def test_the_toolbar_stands_on_the_selection_monitor(self):
        h.write_ini(self.app.ini, {"Save": {"PicFormat": 1, "NameFormat": 1},
                                   "Capture": {"Monitors": 2}, "Region": {"Edit": 1}})
        self.proc = self.app.start()
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)
        self.assertTrue(self.proc.alive(), f"Capzelt ended with code {self.proc.returncode}")
        self.helper.show_window(60, 60, 500, 400, title="mon0")
        window = self.s.wait_window(name="^mon0$")
        monitors = [self.s.to_x(m[:4]) for m in self.s.monitors]
        p, s = monitors
        if s[2] <= p[0]:   # left of the primary
            cases = [("the primary", (p[0] - 300, 300), (p[0] + 100, 500), 0),
                     # no room below on the shorter second monitor: above the selection
                     ("the second", (s[0] + 300, s[3] - 368), (s[2] - 24, s[3] - 28), 1)]
        else:              # above the primary
            cases = [("the primary", (p[0] + 600, p[1] - 200), (p[0] + 1000, p[1] + 100), 0),
                     ("the second", (s[0] + 200, s[1] + 200), (s[0] + 800, s[3] - 20), 1)]
        for what, start, end, on in cases:
            with self.subTest(monitor=what):
                wid, sel = self.select(start, end, window=window)
                shot = h.wait_until(
                    lambda: (lambda x: x if colour_count(x, TOOLBAR_BACK) > 1000 else None)(
                        self.s.screenshot()), self.BOX_TIMEOUT, "the toolbar", interval=0.2)
                box = colour_box(shot, TOOLBAR_BACK)
                target, other = monitors[on], monitors[1 - on]
                self.assertIsNotNone(box)
                self.assertTrue(target[0] <= box[0] and target[1] <= box[1] and
                                box[2] <= target[2] and box[3] <= target[3],
                                f"the toolbar's pixels {box} are not all on {what} monitor "
                                f"{target}")
                self.assertEqual(colour_count(shot, TOOLBAR_BACK, other), 0,
                                 f"toolbar pixels on the other monitor {other}")
                # Beside the selection, not over it.
                self.assertTrue(box[1] >= sel[3] or box[3] <= sel[1],
                                f"the toolbar {box} overlaps the selection {sel}")
                self.s.key("Escape", window=wid)
                self.wait_overlay_closed(wid)
        self.assertEqual(self.app.pictures(), [])


LAYOUT = None


def load_tests(loader, _tests, _pattern):
    """The cases of one kind of X server: the two-monitor one with --layout."""
    return loader.loadTestsFromTestCase(TwoMonitors if LAYOUT else Editing)


def main():
    global LAYOUT
    argv = list(sys.argv)
    if "--layout" in argv:
        i = argv.index("--layout")
        LAYOUT = argv[i + 1]
        del argv[i:i + 2]
    if LAYOUT:
        return h.run_suite(__name__, __doc__.splitlines()[0], argv, case_timeout=300,
                           run_timeout=600, session_args={"multimon": LAYOUT})
    return h.run_suite(__name__, __doc__.splitlines()[0], argv, case_timeout=120,
                       run_timeout=600)


if __name__ == "__main__":
    sys.exit(main())
