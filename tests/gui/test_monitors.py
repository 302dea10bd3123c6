#!/usr/bin/python3
"""GUI tests on two monitors: the real Capzelt.exe under Wine on an X server with two RandR
outputs (tests/gui/multimon-x.sh), Wine without a virtual desktop.

    /usr/bin/python3 tests/gui/test_monitors.py --layout left|above|side --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

The primary monitor is 1280x800 at (0, 0), the second 1024x768 left of it (left) or above it
(above); both layouts leave a strip of the virtual screen that no monitor shows. X coordinates
are Windows coordinates less the virtual screen's top left. Pictures are BMP files decoded by
PIL and compared pixel for pixel with the X server's own picture (import -window root), with
white where no monitor shows.
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
from PIL import Image  # noqa: E402

WM_DISPLAYCHANGE = 0x7E
APPBAR_MESSAGE = 0x410      # the shell's app-bar notifications to the main window
ABN_FULLSCREENAPP = 2
WHITE = (255, 255, 255)


class MonitorCase(h.CapzeltTestCase):

    def start(self, monitors=None):
        """Capzelt writing BMP files with sequence names, with [Capture] Monitors=monitors
        (None: no such section); a window of showpic on each monitor, so that every monitor
        shows the test picture and keys have a Wine window to go to. Returns the X windows."""
        sections = {"Save": {"PicFormat": 1, "NameFormat": 1}}
        if monitors is not None:
            sections["Capture"] = {"Monitors": monitors}
        h.write_ini(self.app.ini, sections)
        self.proc = self.app.start()
        self.helper.wait_idle(self.EXE_NAME, self.START_TIMEOUT)
        self.assertTrue(self.proc.alive(), f"Capzelt ended with code {self.proc.returncode}")
        windows = []
        for i, m in enumerate(self.s.monitors):
            self.helper.show_window(m[0] + 60, m[1] + 60, 500, 400, title=f"mon{i}")
            windows.append(self.s.wait_window(name=f"^mon{i}$"))
        return windows

    def second(self):
        return self.s.monitors[1]

    def next_picture(self, n):
        try:
            _, image = self.wait_picture(rf"Capzelt_{n}\.bmp")
        except h.WaitTimeout as exc:
            # Seen under load after a key and after a drag's release, never alone: what was it?
            focus = self.s.xdotool("getwindowfocus", check=False).strip()
            raise h.WaitTimeout(f"{exc} (the X focus on {focus}; {self.program_state()}; "
                                f"overlays {self.overlays()}; files {self.app.files()}; "
                                f"keys held {self.helper.held_keys()})") from None
        self.assertEqual(image.format, "BMP")
        return image.convert("RGB")

    def shown_only(self, image, area):
        """image (a picture of `area`, Windows coordinates) with white wherever no monitor
        shows."""
        out = Image.new("RGB", image.size, WHITE)
        for m in self.s.monitors:
            part = (max(m[0], area[0]), max(m[1], area[1]), min(m[2], area[2]), min(m[3], area[3]))
            if part[0] < part[2] and part[1] < part[3]:
                box = (part[0] - area[0], part[1] - area[1], part[2] - area[0], part[3] - area[1])
                out.paste(image.crop(box), box[:2])
        return out

    def expected(self, screen, area):
        """What a picture of `area` (Windows coordinates) must be: the X screen's pixels where a
        monitor shows them, white elsewhere."""
        return self.shown_only(screen.crop(self.s.to_x(area)), area)

    def assert_picture(self, image, expected, what):
        self.assertEqual(image.size, expected.size, what)
        problem = h.exact_mismatch(image, expected)
        self.assertIsNone(problem, f"{what}: {problem}")

    def strips(self):
        """The rectangles of the virtual screen that no monitor shows (Windows coordinates),
        as the two layouts make them: beside the smaller second monitor."""
        (p, s) = self.s.monitors[0], self.s.monitors[1]
        if s[2] <= p[0]:   # left: below the second monitor
            return [(s[0], s[3], s[2], p[3])]
        return [(s[2], s[1], p[2], s[3])]  # above: right of the second monitor


class WindowPictures(MonitorCase):

    def test_a_window_on_the_second_monitor_and_one_across_both(self):
        self.start()
        s2 = self.second()
        cases = [
            ("on the second monitor", (s2[0] + 100, s2[1] + 120, 420, 300)),
            # across the edge between the monitors and into the strip no monitor shows
            ("across both monitors", (-200, 560, 400, 300) if s2[2] <= 0 else
             (900, -200, 400, 400)),
        ]
        for n, (what, (x, y, w, hh)) in enumerate(cases, 1):
            _, info = self.helper.show_window(x, y, w, hh, title=f"pic{n}")
            wid = self.s.wait_window(name=f"^pic{n}$")
            self.s.focus(wid)
            screen = self.s.stable_screenshot()
            self.s.key("alt+Print", window=wid)
            image = self.next_picture(n)
            area = info["window"]
            self.assert_picture(image, self.expected(screen, area), what)
            # the window's own pixels came through, not a white or shifted picture
            client = info["client"]
            part = self.s.monitors[1] if n == 1 else self.s.monitors[0]
            inner = (max(client[0], part[0]), max(client[1], part[1]),
                     min(client[2], part[2]), min(client[3], part[3]))
            got = image.crop((inner[0] - area[0], inner[1] - area[1], inner[2] - area[0],
                              inner[3] - area[1]))
            self.assertIsNone(h.exact_mismatch(got, h.pattern_image(inner)), what)


class FullScreenProgram(MonitorCase):

    def test_alt_printscreen_takes_the_monitor_the_program_fills(self):
        windows = self.start()
        s2 = self.second()
        self.helper.show_window(s2[0], s2[1], s2[2] - s2[0], s2[3] - s2[1], title="filling")
        filling = self.s.wait_window(name="^filling$")
        # The shell's notice that a full-screen program is in front, posted as Windows sends
        # it, so that the case does not hang on whether Wine's shell sends it; it holds for
        # every later capture.
        self.helper.post(h.MAIN_CLASS, APPBAR_MESSAGE, ABN_FULLSCREENAPP, 1)
        cases = [  # (the window in front, the monitor that shows most of it)
            ("the window filling the second monitor", filling, s2[:4]),
            ("a window on the primary monitor", windows[0], self.s.monitors[0][:4]),
        ]
        for n, (what, wid, area) in enumerate(cases, 1):
            with self.subTest(what):
                self.s.focus(wid)
                screen = self.s.stable_screenshot()
                self.s.key("alt+Print", window=wid)
                image = self.next_picture(n)
                self.assert_picture(image, self.expected(screen, area), what)


class PrintScreen(MonitorCase):

    def test_each_value_of_monitors(self):
        s2 = self.second()
        primary = self.s.monitors[0][:4]
        everything = (self.s.origin[0], self.s.origin[1], self.s.origin[0] + self.s.width,
                      self.s.origin[1] + self.s.height)
        cases = [(None, primary), ("0", primary), ("7", primary), ("1", s2[:4]),
                 ("2", everything)]
        for n, (value, area) in enumerate(cases, 1):
            with self.subTest(monitors=value):
                self.s.stop_wine()
                for name in os.listdir(self.app.folder):
                    if name.endswith(".bmp"):
                        os.remove(os.path.join(self.app.folder, name))
                windows = self.start(value)
                # The pointer on the second monitor (over a Wine window, so that Wine hears of
                # it) when the key is pressed.
                px, py = self.s.to_x((s2[0] + 200, s2[1] + 200, 0, 0))[:2]
                self.s.move(px, py)
                self.s.focus(windows[1])
                screen = self.s.stable_screenshot()
                self.s.key("Print", window=windows[1])
                image = self.next_picture(1)
                self.assert_picture(image, self.expected(screen, area), f"Monitors={value}")
                if value == "2":
                    for strip in self.strips():
                        box = (strip[0] - area[0], strip[1] - area[1], strip[2] - area[0],
                               strip[3] - area[1])
                        colours = image.crop(box).getcolors()
                        self.assertEqual(colours, [((box[2] - box[0]) * (box[3] - box[1]), WHITE)],
                                         f"the strip {strip} no monitor shows")


class Overlay(MonitorCase):

    def open_overlay(self, windows):
        self.s.key("ctrl+alt+x", window=windows[0])
        wid = self.wait_overlay()
        area = (self.s.origin[0], self.s.origin[1], self.s.origin[0] + self.s.width,
                self.s.origin[1] + self.s.height)
        self.assertEqual(self.overlays(), [(h.OVERLAY_CAPTION, area)])
        return wid, area

    def test_the_overlay_darkens_both_monitors_and_a_drag_crosses_them(self):
        windows = self.start("2")
        self.s.move(5, 5)
        screen = self.s.stable_screenshot()
        wid, area = self.open_overlay(windows)
        # Another program moves and sizes it: it stays where it is.
        self.helper.move(h.OVERLAY_CLASS, 100, 50, 600, 400)
        self.assertEqual(self.overlays(), [(h.OVERLAY_CAPTION, area)])
        # The frozen picture: the screen where a monitor shows it, white in the strips.
        frozen = self.expected(screen, area)
        s2 = self.s.to_x(self.second())
        p1 = self.s.to_x(self.s.monitors[0])
        start = (s2[0] + 200, s2[1] + 300)
        end = (p1[0] + 300, p1[1] + 700) if s2[2] <= p1[0] else (p1[0] + 1100, p1[1] + 200)
        self.s.move(*start)
        # The magnifier and, while dragging, the readout stay on the pointer's monitor.
        self.wait_screen(h.overlay_shows(frozen, cross=start, pointer=start, monitor=s2[:4]),
                         f"both monitors darkened with the cross-hair at {start}")
        # The overlay has handled its mapping's events: a Ctrl that Wine keeps from them would
        # make the release start editing instead of saving. Modifier keys do nothing there.
        self.release_held_keys(wid)
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        box = (min(start[0], end[0]), min(start[1], end[1]), max(start[0], end[0]),
               max(start[1], end[1]))
        self.wait_screen(h.overlay_shows(frozen, bright=box, pointer=end, selection=box,
                                         monitor=p1[:4]),
                         f"the selection {box} across the monitors bright")
        self.s.xdotool("mouseup", "1")
        image = self.next_picture(1)
        self.assert_picture(image, frozen.crop(box), "the selection across the monitors")
        self.wait_overlay_closed(wid)

    def test_the_overlay_over_the_monitor_under_the_pointer(self):
        windows = self.start("1")
        s2 = self.second()
        x, y = self.s.to_x((s2[0] + 200, s2[1] + 200, 0, 0))[:2]
        self.s.move(x, y)
        self.s.key("ctrl+alt+x", window=windows[1])
        wid = h.wait_until(lambda: self.overlays(), self.BOX_TIMEOUT, "the overlay")
        self.assertEqual(wid, [(h.OVERLAY_CAPTION, s2[:4])])
        self.s.click(x + 50, y + 50, 3)  # the right button closes it
        h.wait_until(lambda: not self.overlays(), self.BOX_TIMEOUT, "the overlay to close")

    def test_a_layout_change_closes_the_overlay_without_a_file(self):
        # Wine 8 does not send WM_DISPLAYCHANGE to a running program when xrandr moves an
        # output (measured: the overlay stayed open), so the message is posted as Windows
        # would send it.
        windows = self.start("2")
        wid, _ = self.open_overlay(windows)
        self.s.move(300, 300)
        self.s.xdotool("mousedown", "1")
        self.s.move(500, 500)
        self.helper.post(h.OVERLAY_CLASS, WM_DISPLAYCHANGE, 32, (800 << 16) | 1280)
        self.wait_overlay_closed(wid)
        self.s.xdotool("mouseup", "1")
        # The second monitor moves down by 32 rows: the running program's next capture has the
        # new layout (the strip above the second monitor white, the one below it shown).
        second = self.s.monitors[1]
        xs = self.s.to_x(second)
        # The suite's X server is the next cases' too: the layout goes back after this one.
        self.addCleanup(self.s.read_monitors)
        self.addCleanup(self.s._x, "xrandr", "--output", "DUMMY1", "--pos", f"{xs[0]}x{xs[1]}")
        if second[2] <= 0:
            self.s._x("xrandr", "--output", "DUMMY1", "--pos", f"{xs[0]}x{xs[1] + 32}")
        else:
            self.s._x("xrandr", "--output", "DUMMY1", "--pos", f"{xs[0] + 32}x{xs[1]}")
        moved = sorted(m[:4] for m in self.s.read_monitors())
        # Wine takes the new layout a while after xrandr has returned; a grab before that is
        # refused where the screen has moved away.
        h.wait_until(lambda: self.helper.monitors() == moved, self.BOX_TIMEOUT,
                     f"Windows' monitors at {moved}", interval=0.2)
        area = (self.s.origin[0], self.s.origin[1], self.s.origin[0] + self.s.width,
                self.s.origin[1] + self.s.height)
        # Opened on Ctrl+Alt+X, the overlay may have left Wine holding Ctrl and Alt, and
        # Ctrl+Alt+PrintScreen is no hot key.
        self.release_held_keys(windows[0])
        self.s.focus(windows[0])
        screen = self.s.stable_screenshot()
        self.s.key("Print", window=windows[0])
        image = self.next_picture(1)
        self.assert_picture(image, self.expected(screen, area), "after the layout change")
        self.assertEqual(self.app.files(), ["Capzelt_1.bmp"], "nothing from the overlay")


def main():
    argv = list(sys.argv)
    layout = "left"
    if "--layout" in argv:
        i = argv.index("--layout")
        layout = argv[i + 1]
        del argv[i:i + 2]
    return h.run_suite(__name__, __doc__.splitlines()[0], argv, case_timeout=300,
                       run_timeout=900, session_args={"multimon": layout})


if __name__ == "__main__":
    sys.exit(main())
