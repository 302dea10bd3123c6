#!/usr/bin/python3
"""GUI tests of PrintScreen and Alt+PrintScreen taken through the keyboard hook, when another
program holds them as hot keys: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_hook.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

The other program is tests/gui/showpic.exe --hold-printscreen --with-alt, started before
Capzelt in the same Wine desktop (hot keys and low-level hooks are per desktop); it logs every
hot-key message it gets. Each case gets a fresh folder, Wine server and virtual desktop.
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

NOTICE = "提示"
HOOK_CLASS = "KRVN_Capzelt_Hook"  # the hook thread's hidden window
PRIVATE = 0x8001                  # WM_APP + 1, a private message of a program's own
REINSTALL_SECONDS = 3             # the hook is installed afresh this often


def lines(path):
    try:
        with open(path) as f:
            return f.read().split("\n")
    except FileNotFoundError:
        return []


class HookCase(h.CapzeltTestCase):

    def start_with_keys_held(self):
        """The holder of PrintScreen and Alt+PrintScreen, then Capzelt; returns the holder's
        process and log."""
        holder, log = self.helper.hold_printscreen(with_alt=True)
        self.start_capzelt()
        return holder, log

    def key_window(self, title, menu=False):
        """A window in front that logs its key messages; returns (X window, log path)."""
        log = os.path.join(self.helper.folder, f"{title}.log")
        self.helper.show_window(200, 150, 400, 300, title=title, menu=menu, log=log)
        wid = self.s.wait_window(name=f"^{title}$")
        self.s.focus(wid)
        return wid, log

    def wait_line(self, path, line):
        return h.wait_until(lambda: line in lines(path), self.FILE_TIMEOUT,
                            f"{line!r} in {os.path.basename(path)}")

    def sequence_picture(self, n):
        self.wait_picture(rf"Capzelt_{n}\.bmp")

    def test_keys_held_elsewhere_are_taken_without_a_warning(self):
        holder, log = self.start_with_keys_held()
        self.assertEqual(self.s.find_windows(name=f"^{NOTICE}$"), [], "a warning at start")
        self.capture_test_picture("jpg", "JPEG", lossless=False)
        self.app.write_settings(save={"PicFormat": 2})
        self.capture_test_window("png", "PNG", lossless=True)
        self.assertEqual(len(self.app.pictures()), 2)
        self.assertEqual(lines(log), [], "the holder got a key")
        self.assertTrue(holder.alive())

    # On the hot-key path the same is MOD_NOREPEAT's work, which Wine 8 does not honour (a
    # PrintScreen held for 1.5 s gave 23 pictures there): only the hook's path is shown here.
    def test_a_held_printscreen_writes_one_picture(self):
        self.app.write_settings(save={"PicFormat": 1, "NameFormat": 1})
        _, log = self.start_with_keys_held()
        self.s.focus(self.s.desktop_window())
        # Held down for a while: the X server repeats the key-down as a keyboard does (after
        # 660 ms, 25 a second); a key-down sent again at once would only be dropped.
        self.s.xdotool("keydown", "Print")
        time.sleep(1.5)
        self.s.xdotool("keyup", "Print")
        self.sequence_picture(1)
        self.s.key("Print")  # a later press: the picture after the first is its own
        self.sequence_picture(2)
        self.assertEqual(self.app.pictures(), ["Capzelt_1.bmp", "Capzelt_2.bmp"])
        self.assertEqual(lines(log), [])

    def test_a_printscreen_held_across_a_reinstallation_writes_one_picture(self):
        self.app.write_settings(save={"PicFormat": 1, "NameFormat": 1})
        _, log = self.start_with_keys_held()
        self.s.focus(self.s.desktop_window())
        # Held over two periods of the hook's reinstallation, with the keyboard's repeats.
        self.s.xdotool("keydown", "Print")
        time.sleep(2 * REINSTALL_SECONDS + 0.5)
        self.s.xdotool("keyup", "Print")
        self.sequence_picture(1)
        self.s.key("Print")  # a later press: everything before it has been handled
        self.sequence_picture(2)
        self.assertEqual(self.app.pictures(), ["Capzelt_1.bmp", "Capzelt_2.bmp"])
        self.assertEqual(lines(log), [], "the holder got the release of a swallowed press")

    def test_other_keys_pass_untouched(self):
        self.start_with_keys_held()
        wid, log = self.key_window("typing")
        self.s.key("ctrl+Print", window=wid)
        self.s.type_text("ab", window=wid)
        self.wait_line(log, "char 62")
        got = lines(log)
        self.assertTrue({"keydown 2c", "keyup 2c"} & set(got), f"no PrintScreen in {got}")
        self.assertIn("char 61", got)
        self.assertEqual(self.app.pictures(), [], "Ctrl+PrintScreen made a picture")

    def test_alt_printscreen_puts_no_window_into_menu_mode(self):
        self.start_with_keys_held()
        wid, log = self.key_window("menuwin", menu=True)
        # As a person types it: Alt held, PrintScreen pressed, Alt let go after the capture.
        self.s.xdotool("keydown", "alt")
        self.s.xdotool("key", "Print")
        self.wait_picture(h.DATE_NAME + r"\.jpg")
        self.s.xdotool("keyup", "alt")
        self.s.key("x", window=wid)  # a later key: everything before it has been handled
        self.wait_line(log, "char 78")
        got = lines(log)
        self.assertNotIn("menuloop", got)
        self.assertIn("syskeydown e8", got, "the harmless key did not come between")
        # A lone Alt does put it into menu mode: the check above could see it.
        self.s.key("alt", window=wid)
        self.wait_line(log, "menuloop")
        self.s.key("Escape", window=wid)

    # The loss of the hook and its return one period later are shown by the Windows unit
    # tests (tests/hotkeys/keyboard_hook_win32_test.cpp), which can make the program drop it.
    def test_a_message_posted_to_the_hook_window_lets_no_key_go(self):
        self.app.write_settings(save={"PicFormat": 1, "NameFormat": 1})
        _, log = self.start_with_keys_held()
        self.s.key("Print")
        self.sequence_picture(1)
        # Any program on the desktop can post to the hook's window.
        self.helper.post(HOOK_CLASS, PRIVATE, 0, 0)
        for n in (2, 3):
            self.s.key("Print")
            self.sequence_picture(n)
        self.assertEqual(lines(log), [], "the holder got PrintScreen")


def main(argv):
    return h.run_suite(__name__, __doc__.splitlines()[0], argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
