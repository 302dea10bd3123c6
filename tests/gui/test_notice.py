#!/usr/bin/python3
"""GUI tests of the saved notice: the tray balloon after each saved picture ([Notify] Saved=1)
and what a click on it opens. The real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_notice.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Wine's tray shows a balloon about 2 s after it is asked for, for at least 10 s, and never
sends NIN_BALLOONUSERCLICK: the cases post the tray callback with it themselves, as a click
would, and look for the file window on the folder. That the file is selected in it cannot be
seen from here, nor the balloon's text (the shell draws it).
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

TRAY_CALLBACK = 0x8001          # WM_APP + 1, the tray icon's callback message
NIN_BALLOONUSERCLICK = 0x405
QUIET = 5                       # seconds in which a balloon or window that should not come
#                                 would have come (a balloon shows after about 2 s)


class SavedNotice(h.CapzeltTestCase):

    def start(self, saved, save_path=None):
        self.settings(saved, save_path)
        self.start_capzelt()

    def settings(self, saved, save_path=None):
        save = {"PicFormat": 1, "NameFormat": 1}
        if save_path:
            save["SavePath"] = h.win_path(save_path)
        h.write_ini(self.app.ini, {"Save": save, "Notify": {"Saved": saved}})

    def new_balloon(self, before):
        """The geometry of a window of the shell not among before, above the tray icon."""
        icon_x, icon_y = self.s.tray_icon_position()
        for wid in self.shell_windows() - set(before):
            try:
                x, y, w, bh = self.s.window_geometry(wid)
            except RuntimeError:  # gone again
                continue
            if x < icon_x < x + w + 20 and y + bh <= icon_y:
                return x, y, w, bh
        return None

    def click_balloon(self):
        self.helper.post(h.MAIN_CLASS, TRAY_CALLBACK, 1, NIN_BALLOONUSERCLICK)

    def folder_windows(self, folder):
        """Visible windows whose title names the folder."""
        name = os.path.basename(folder.rstrip(os.sep))
        return self.s.find_windows(name=h.ere_escape(name))

    def capture(self, n, folder=None):
        self.s.key("Print")
        return h.wait_for_image(folder or self.app.folder, rf"Capzelt_{n}\.bmp",
                                self.FILE_TIMEOUT)

    def test_the_notice_follows_a_saved_picture_and_a_click_opens_its_folder(self):
        pics = os.path.join(self.app.folder, "pics")
        self.start(1, save_path=pics)
        before = self.shell_windows()
        screen_before = self.s.screenshot()
        self.capture(1, pics)
        balloon = h.wait_until(lambda: self.new_balloon(before), self.FILE_TIMEOUT,
                               "the saved notice")
        shot = self.s.screenshot()
        box = (balloon[0], balloon[1], balloon[0] + balloon[2], balloon[1] + balloon[3])
        self.assertLess(h.red_pixels(shot.crop(box), screen_before.crop(box)), 20,
                        "the notice shows the error icon")
        self.assertEqual(self.folder_windows(pics), [])
        self.click_balloon()
        h.wait_until(lambda: self.folder_windows(pics), self.BOX_TIMEOUT,
                     f"a file window on {pics}")

    def test_no_notice_without_saved_1(self):
        self.start(0)
        before = self.shell_windows()
        self.capture(1)
        with self.assertRaises(h.WaitTimeout, msg="a balloon showed"):
            h.wait_until(lambda: self.new_balloon(before), QUIET, "a balloon", interval=0.2)

    def test_a_click_on_an_error_balloon_opens_nothing(self):
        missing = os.path.join(self.app.folder, "no", "such", "dir")
        self.start(1, save_path=missing)
        before = self.shell_windows()
        self.s.key("Print")
        self.wait_error_balloon(before)
        self.click_balloon()
        with self.assertRaises(h.WaitTimeout, msg="a click on the error balloon opened a window"):
            h.wait_until(lambda: self.folder_windows(self.app.folder), QUIET, "a file window",
                         interval=0.2)
        # The same click on a notice that came after it opens the folder. (The notice is
        # asked for before the program reads the posted click; the shell may show it in the
        # error balloon's window.)
        self.settings(1)
        self.capture(1)
        self.click_balloon()
        h.wait_until(lambda: self.folder_windows(self.app.folder), self.BOX_TIMEOUT,
                     f"a file window on {self.app.folder}")


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
