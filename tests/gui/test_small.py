#!/usr/bin/python3
"""GUI tests of the small conveniences: the delay and its count-down, the last region again,
the pointer in the picture and commands from outside. The real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_small.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Wine 8 hands a program the handle of another program's pointer but refuses to read or draw
it (GetIconInfo fails with error 1402), so the pointer test puts the pointer over Capzelt's
own settings window, whose arrow Capzelt may read, and compares with the same arrow as
tests/gui/showpic.exe draws it.
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

COUNTDOWN_CLASS = "CapzeltCountDown"
SHOWPIC = "showpic.exe"
HELP_CAPTION = "提示"


class SmallCase(h.CapzeltTestCase):

    # -- the count-down --

    def count_downs(self):
        return [rect for _, rect in self.helper.top_windows(COUNTDOWN_CLASS)]

    def wait_count_down(self):
        return h.wait_until(self.count_downs, self.BOX_TIMEOUT, "the count-down", interval=0.1)[0]

    def assert_no_overlay_for(self, seconds, what):
        """Watches for `seconds` that no overlay opens."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertIsNone(h.overlay_window(self.s, self.EXE_NAME), what)
            time.sleep(0.2)

    def test_a_delayed_region_freezes_a_menu_opened_meanwhile_and_never_the_count_down(self):
        _, info = self.helper.show_window(100, 100, 500, 400, title="menuwin", menu=True)
        self.start_capzelt()
        before = self.s.stable_screenshot()
        menu = self.open_menu()
        self.s.key("d", window=menu)     # 延时截图(D): its submenu, on 3 秒
        self.s.key("Return", window=menu)
        count_down = self.wait_count_down()
        # It shows beside the tray icon, where the pointer was, and takes no keys: the window's
        # menu opens meanwhile as the user would open it.
        client = info["client"]
        self.s.click(client[0] + 12, client[1] - 8)  # File, on the menu bar above the picture
        opened = h.wait_until(lambda: self.s.popup_menus(SHOWPIC), self.BOX_TIMEOUT,
                              "the window's menu", interval=0.1)[0]
        x, y, w, hgt = self.s.window_geometry(opened)
        menu_box = (x, y, x + w, y + hgt)
        self.s.move(900, 500)  # the overlay's cross-hair and magnifier away from both boxes
        with_menu = self.s.stable_screenshot()
        wid = self.wait_overlay()
        self.assertEqual(self.count_downs(), [], "the count-down still shows over the overlay")
        # The overlay shows the frozen screen darkened: the menu as it was open, and where the
        # count-down was, what lay beneath it.
        self.wait_screen(h.overlay_view(with_menu.crop(menu_box)), "the menu, frozen",
                         box=menu_box)
        self.wait_screen(h.overlay_view(before.crop(count_down)), "no count-down, frozen",
                         box=count_down)
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)

    def test_a_click_on_the_count_down_or_the_tray_item_cancels_it_and_the_shortcut_skips_it(self):
        self.app.write_settings(capture={"Delay": 5})
        self.start_capzelt()
        desktop = self.s.desktop_window()
        for cancel in ("click", "取消延时截图(D)"):
            with self.subTest(cancel=cancel):
                self.s.focus(desktop)
                self.s.key("ctrl+alt+x", window=desktop)
                left, top, right, bottom = self.wait_count_down()
                if cancel == "click":
                    self.s.click((left + right) // 2, (top + bottom) // 2)
                else:  # the submenu's place, an item of its own while a count-down runs
                    self.s.key("d", window=self.open_menu())
                h.wait_until(lambda: not self.count_downs(), self.BOX_TIMEOUT,
                             "the count-down to go")
                self.assert_no_overlay_for(6, "an overlay opened after the cancel")

        # The region shortcut during a count-down opens the overlay at once.
        self.s.focus(desktop)
        self.s.key("ctrl+alt+x", window=desktop)
        self.wait_count_down()
        started = time.monotonic()
        self.s.key("ctrl+alt+x", window=desktop)
        wid = self.wait_overlay()
        self.assertLess(time.monotonic() - started, 3, "the overlay waited for the count-down")
        self.assertEqual(self.count_downs(), [])
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)

    # -- the last region again --

    def region_by_drag(self, start, end):
        """Opens the overlay with the region shortcut and drags from start to end; returns the
        screen as it was and the picture saved."""
        screen = self.s.stable_screenshot()
        known = set(self.app.pictures())
        desktop = self.s.desktop_window()
        self.s.focus(desktop)
        self.s.key("ctrl+alt+x", window=desktop)
        wid = self.wait_overlay()
        self.s.move(*start)
        self.s.xdotool("mousedown", "1")
        self.s.move(*end)
        self.s.xdotool("mouseup", "1")
        _, image = self.wait_picture(r".+\.bmp", known=known)
        self.wait_overlay_closed(wid)
        return screen, image.convert("RGB")

    def test_the_last_region_again_takes_that_rectangle_of_the_screen_now(self):
        self.app.write_settings(save={"PicFormat": 1, "NameFormat": 1},
                                hotkey={"LastRegionHotKey": "Ctrl+Alt+L"})
        self.helper.show_window(100, 100, 400, 300)
        self.start_capzelt()
        desktop = self.s.desktop_window()
        # None yet: the overlay opens instead.
        self.s.focus(desktop)
        self.s.key("ctrl+alt+l", window=desktop)
        wid = self.wait_overlay()
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)

        box = (150, 160, 450, 330)  # part of the window, part of the desktop beside it
        screen, first = self.region_by_drag(box[:2], box[2:])
        self.assertIsNone(h.exact_mismatch(first, screen.crop(box)))
        # The screen changes: the window moves. The shortcut, then the tray's item.
        for x, repeat in ((300, "key"), (20, "menu")):
            with self.subTest(repeat=repeat):
                self.helper.move("ShowPicWindow", x, 100, 400, 300)  # its title above the box
                self.s.park_pointer()
                now = self.s.stable_screenshot()
                self.assertIsNotNone(h.exact_mismatch(now.crop(box), screen.crop(box)))
                known = set(self.app.pictures())
                if repeat == "key":
                    self.s.focus(desktop)
                    self.s.key("ctrl+alt+l", window=desktop)
                else:
                    self.s.key("l", window=self.open_menu())  # 重复上次区域(L)
                _, image = self.wait_picture(r"Capzelt_\d+\.bmp", known=known)
                self.assertIsNone(h.exact_mismatch(image.convert("RGB"), now.crop(box)))
                self.assertEqual(self.overlays(), [], "an overlay opened")

    def test_tab_on_the_overlay_brings_the_last_region_back_for_editing(self):
        self.app.write_settings(save={"PicFormat": 1, "NameFormat": 1})
        self.helper.show_window(100, 100, 400, 300)
        self.start_capzelt()
        box = (120, 140, 260, 230)
        screen, _ = self.region_by_drag(box[:2], box[2:])
        desktop = self.s.desktop_window()
        self.s.focus(desktop)
        self.s.key("ctrl+alt+x", window=desktop)
        wid = self.wait_overlay()
        self.s.move(700, 500)
        self.s.key("Tab", window=wid)
        # Kept for editing: the editing toolbar's window-free look is the overlay's own; the
        # selection shows bright and Enter saves exactly it.
        h.wait_until(lambda: h.exact_mismatch(self.s.screenshot().crop(box), screen.crop(box))
                     is None, self.BOX_TIMEOUT, "the last region bright on the overlay",
                     interval=0.2)
        known = set(self.app.pictures())
        self.s.key("Return", window=wid)
        _, image = self.wait_picture(r"Capzelt_\d+\.bmp", known=known)
        self.assertIsNone(h.exact_mismatch(image.convert("RGB"), screen.crop(box)))
        self.wait_overlay_closed(wid)

    # -- the pointer --

    def test_cursor_puts_the_pointer_where_it_was(self):
        self.app.write_settings(save={"PicFormat": 1}, capture={"Cursor": 1})
        self.start_capzelt()
        (hot_x, hot_y), on_black, on_white = self.helper.cursor_image()
        menu = self.open_menu()
        self.s.key("s", window=menu)
        rows = self.wait_settings()
        window = self.settings_xwindow()
        left, top = rows[0]["rect"][:2]
        for cursor in (1, 0):
            self.app.write_settings(save={"PicFormat": 1}, capture={"Cursor": cursor})
            # Over the window's own background: the pointer is the window class's arrow.
            px, py = left + 40 + cursor * 9, top + 40
            self.s.move(px, py)
            screen = self.s.stable_screenshot()
            _, image = self.press_for_picture("Print", "bmp", window=window)
            image = image.convert("RGB")
            for y in range(on_black.height):
                for x in range(on_black.width):
                    sx, sy = px - hot_x + x, py - hot_y + y
                    black, white = on_black.getpixel((x, y)), on_white.getpixel((x, y))
                    expected = screen.getpixel((sx, sy))
                    if cursor and black == white:  # the pointer's own pixel
                        expected = black
                    elif cursor and (black, white) != ((0, 0, 0), (255, 255, 255)):
                        continue  # blended or inverted: the arrow has none of these
                    self.assertEqual(image.getpixel((sx, sy)), expected,
                                     f"Cursor={cursor}: pointer pixel {(x, y)} at {(sx, sy)}")
            self.os_remove_pictures()

    def os_remove_pictures(self):
        for name in self.app.pictures():
            os.remove(os.path.join(self.app.folder, name))

    # -- commands from outside --

    def run_capzelt(self, *args):
        return self.s.run_program(self.app.exe, *args, timeout=30)[0]

    def check_command(self, command, running, known):
        """What each command does, once handed over or started with: a picture (one not among
        `known`, those there before the command: a quick capture is done before the copy that
        handed it over has ended) or an overlay."""
        name = command[0].lower()
        if name in ("/full", "/window"):
            # Any name: two captures within a second get "_2" added.
            _, image = self.wait_picture(r".+\.bmp", known=known)
            if name == "/full":
                self.assertEqual(image.size, (self.s.width, self.s.height))
            else:
                left, top, right, bottom = self.helper.top_windows("ShowPicWindow")[0][1]
                self.assertEqual(image.size, (right - left, bottom - top))
            return
        if "/delay" in command:
            self.wait_count_down()
        wid = self.wait_overlay()
        self.s.key("Escape", window=wid)
        self.wait_overlay_closed(wid)

    COMMANDS = [("/full",), ("/WINDOW",), ("/region",), ("/last",), ("/region", "/delay", "2")]

    def test_each_command_to_a_running_copy(self):
        self.app.write_settings(save={"PicFormat": 1})
        self.helper.show_window(200, 150, 400, 300)
        self.start_capzelt()
        for command in self.COMMANDS:
            with self.subTest(command=command):
                known = set(self.app.pictures())
                self.assertEqual(self.run_capzelt(*command), 0)
                self.check_command(command, running=True, known=known)
        self.assertTrue(self.proc.alive())

    def test_each_command_starts_the_program_and_is_taken_once_it_is_ready(self):
        self.app.write_settings(save={"PicFormat": 1})
        self.helper.show_window(200, 150, 400, 300)
        window = self.s.wait_window(name="^showpic$")
        for command in self.COMMANDS:
            with self.subTest(command=command):
                self.s.focus(window)  # in front for /window, as it was when the user started it
                known = set(self.app.pictures())
                proc = self.s.start_program(self.app.exe, *command, cwd=self.app.folder)
                try:
                    self.check_command(command, running=False, known=known)
                    self.assertTrue(proc.alive(), "the start with a command did not stay")
                    self.taskbar()  # its tray icon
                finally:
                    self.helper.post("TApplication", 0x0010, 0, 0)  # WM_CLOSE: as 退出 ends it
                    self.assertEqual(proc.wait(self.BOX_TIMEOUT), 0)

    def test_a_command_nobody_takes_ends_with_code_1_and_no_box(self):
        # The mutex of a copy that never gets as far as its command window.
        self.helper.hold_mutex("KRVN_Capzelt_Mutex")
        started = time.monotonic()
        self.assertEqual(self.run_capzelt("/full"), 1)
        self.assertGreaterEqual(time.monotonic() - started, 10)
        for caption in (HELP_CAPTION, "错误"):
            self.assertEqual(self.s.find_windows(name=f"^{caption}$"), [])
        self.assertEqual(self.app.pictures(), [])

    def test_an_unknown_argument_shows_the_commands_and_tells_nobody(self):
        self.start_capzelt()
        for args in (("/bogus",), ("/region", "/delay", "31")):
            with self.subTest(args=args):
                proc = self.s.start_program(self.app.exe, *args, cwd=self.app.folder)
                wid, _ = self.message_box(HELP_CAPTION)
                # The box's whole text, its lines included.
                _, text = self.s.run_program(self.helper.exe, "--dump-window", HELP_CAPTION)
                for word in ("/full", "/window", "/region", "/last", "/delay N", "0 到 30"):
                    self.assertIn(word, text)
                self.dismiss(wid, HELP_CAPTION)
                self.assertEqual(proc.wait(self.BOX_TIMEOUT), 2)
        self.assertIsNone(h.overlay_window(self.s, self.EXE_NAME))
        self.assertEqual(self.app.pictures(), [])
        self.assertTrue(self.proc.alive())


def main(argv):
    return h.run_suite(__name__, __doc__.splitlines()[0], argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
