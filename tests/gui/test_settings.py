#!/usr/bin/python3
"""GUI tests of the tray menu and the settings window: the real Capzelt.exe under Wine.

    /usr/bin/python3 tests/gui/test_settings.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [-v] [TestCase.test_name ...]

Each case gets a fresh folder with its own copy of Capzelt.exe and a fresh Wine server and
virtual desktop. The windows' state (texts, selections, the hot-key box's value, the keyboard
focus) is read from outside through tests/gui/showpic.exe --inspect; the settings file is read
as bytes.
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402

# HKM_GETHOTKEY values: the modifier flags in the high byte, the key in the low byte.
HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT = 1, 2, 4
VK_F1, VK_F2 = 0x70, 0x71
CTRL_ALT_X = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | ord("X")

LABELS = ["存储路径：", "图片格式：", "名称格式：", "全屏截图：", "区域截图：", "重复区域：",
          "窗口截图：", "截图范围：", "延时截图："]
GROUPS = ["存储", "快捷键", "区域截图"]
FORMATS = ["JPG文件(*.jpg)", "BMP文件(*.bmp)", "PNG文件(*.png)"]
NAMES = ["YYYY-MM-DD_HH-NN-SS", "Capzelt_<#>"]
COPY = "同时复制到剪贴板"
MONITORS = ["主显示器", "鼠标所在的显示器", "所有显示器"]
NOTIFY_SAVED = "保存后提示"
MAGNIFIER = "区域截图时显示放大镜"
EDIT = "区域截图后编辑"
PICK = "区域截图时识别窗口"
CURSOR = "截图包含鼠标指针"
DELAYS = ["无", "3 秒", "5 秒", "10 秒"]
TAB_ORDER = ["path", "format", "name", "copy", "full", "hotkey", "last", "window", "login",
             "monitors", "notify", "cursor", "magnifier", "edit", "pick", "delay", "ok", "cancel"]
START_AT_LOGIN = "开机时自动运行"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
APP_TITLE = "Capzelt by Morvane"  # the standard error box's caption


def controls(rows):
    """The settings window's controls by role, found by kind, text and place (not by id)."""
    if rows is None:
        raise AssertionError("there is no settings window")
    kids = [r for r in rows if r["kind"] == "child"]
    found = {}

    def one(role, pick):
        hits = [r for r in kids if pick(r)]
        if len(hits) != 1:
            raise AssertionError(f"{len(hits)} controls look like the {role}: {hits}")
        found[role] = hits[0]

    one("path", lambda r: r["cls"].lower() == "edit" and r["value"] == 0)
    one("full", lambda r: r["cls"].lower() == "edit" and r["text"] == "PrintScreen")
    one("window", lambda r: r["cls"].lower() == "edit" and r["text"] == "Alt + PrintScreen")
    keys = sorted((r for r in kids if r["cls"].lower() == "msctls_hotkey32"),
                  key=lambda r: r["rect"][1])
    if len(keys) != 2:
        raise AssertionError(f"{len(keys)} hot-key boxes instead of 2")
    found["hotkey"], found["last"] = keys  # the region's, the last region's below it
    one("ok", lambda r: r["cls"].lower() == "button" and r["text"] == "确定")
    one("cancel", lambda r: r["cls"].lower() == "button" and r["text"] == "取消")
    one("copy", lambda r: r["cls"].lower() == "button" and r["text"] == COPY)
    one("login", lambda r: r["cls"].lower() == "button" and r["text"] == START_AT_LOGIN)
    one("notify", lambda r: r["cls"].lower() == "button" and r["text"] == NOTIFY_SAVED)
    one("magnifier", lambda r: r["cls"].lower() == "button" and r["text"] == MAGNIFIER)
    one("edit", lambda r: r["cls"].lower() == "button" and r["text"] == EDIT)
    one("pick", lambda r: r["cls"].lower() == "button" and r["text"] == PICK)
    one("cursor", lambda r: r["cls"].lower() == "button" and r["text"] == CURSOR)
    lists = sorted((r for r in kids if r["cls"].lower() == "combobox"),
                   key=lambda r: r["rect"][1])
    if len(lists) != 4:
        raise AssertionError(f"{len(lists)} drop-down lists instead of 4")
    found["format"], found["name"], found["monitors"], found["delay"] = lists
    return found


def ini_bytes(path, fmt, name, hotkey, copy=0, monitors=0, saved=0, magnifier=1, edit=0,
              pick=0):
    return (b"[Save]\r\nSavePath=" + path.encode("ascii") + b"\r\nPicFormat=%d\r\nNameFormat=%d"
            b"\r\nCopyToClipboard=%d\r\n[HotKey]\r\nRectHotKey=" % (fmt, name, copy)
            + hotkey.encode("ascii") + b"\r\nLastRegionHotKey=\r\n[Capture]\r\nMonitors=%d"
            b"\r\nDelay=0\r\nCursor=0\r\n[Notify]\r\nSaved=%d"
            b"\r\n[Region]\r\nMagnifier=%d\r\nEdit=%d\r\nPickWindow=%d\r\n"
            % (monitors, saved, magnifier, edit, pick))


def ini_values(path):
    """{section: {key: value}} of a settings file, for files whose order is not ours."""
    values, section = {}, None
    for line in read_bytes(path).decode("ascii").splitlines():
        if line.startswith("["):
            section = values.setdefault(line.strip("[]"), {})
        elif "=" in line:
            key, _, value = line.partition("=")
            section[key] = value
    return values


def write_ini(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("gbk"))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def center(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


class SettingsCase(h.CapzeltTestCase):
    """Steps shared by the cases below."""

    def open_settings(self, keys=("s",)):
        """Opens the settings window from the tray menu with keys typed into the menu;
        returns its controls by role."""
        menu = self.open_menu()
        self.s.key(*keys, window=menu)
        return controls(self.wait_settings())

    def controls(self):
        """The settings window's controls by role, now."""
        rows = self.settings()
        if rows is None:
            self.fail(f"there is no settings window ({self.program_state()})")
        return controls(rows)

    def focused(self):
        hits = [role for role, r in self.controls().items() if r["focus"]]
        return hits[0] if len(hits) == 1 else None

    def wait_focus(self, role):
        h.wait_until(lambda: self.focused() == role, self.BOX_TIMEOUT,
                     f"the keyboard focus on the {role} control", interval=0.1)

    def wait_value(self, role, value, what):
        """Waits until a control's value (selected index, hot-key value) is `value`."""
        h.wait_until(lambda: self.controls()[role]["value"] == value, self.BOX_TIMEOUT,
                     what, interval=0.1)

    def wait_text(self, role, text):
        h.wait_until(lambda: self.controls()[role]["text"] == text, self.BOX_TIMEOUT,
                     f"{text!r} in the {role} control", interval=0.1)

    def replace_path(self, text):
        """Types text over the whole of the path box, which must have the focus."""
        wid = self.settings_xwindow()
        self.s.key("ctrl+a", window=wid)
        self.s.type_text(text, window=wid)
        self.wait_text("path", text)

    def edit_everything(self, path):
        """Changes every editable control from the path box on: the path, PNG, sequence names,
        the clipboard copy on, Shift+Ctrl+F1. Leaves the focus in the hot-key box."""
        self.wait_focus("path")
        self.replace_path(path)
        wid = self.settings_xwindow()
        self.s.key("Tab", "End", window=wid)
        self.wait_value("format", 2, "PNG in the format list")
        self.s.key("Tab", "Down", window=wid)
        self.wait_value("name", 1, "sequence names in the name list")
        self.s.key("Tab", "space", window=wid)
        self.wait_value("copy", 1, "the clipboard copy checked")
        self.s.key("Tab", "Tab", "shift+ctrl+F1", window=wid)
        self.wait_value("hotkey", (HOTKEYF_SHIFT | HOTKEYF_CONTROL) << 8 | VK_F1,
                        "Shift+Ctrl+F1 in the hot-key box")

    def assert_shows(self, path, fmt, name, hotkey, copy=0):
        c = self.controls()
        self.assertEqual(c["copy"]["value"], copy)
        self.assertEqual(c["path"]["text"], path)
        self.assertEqual(c["format"]["value"], fmt)
        self.assertEqual(c["format"]["text"], FORMATS[fmt])
        self.assertEqual(c["name"]["value"], name)
        self.assertEqual(c["name"]["text"], NAMES[name])
        self.assertEqual(c["hotkey"]["value"], hotkey)

    def assert_region_key(self, mods, vk, works, keys, **print_args):
        """Whether the region overlay opens for keys (an xdotool combination), and whether
        the combination (MOD_* flags, key) is held. A key that does nothing is followed by
        PrintScreen (print_after), whose picture shows that the program has handled the key
        before; returns that picture's path."""
        self.assertEqual(self.helper.hotkey_free(mods, vk), not works,
                         f"{keys} {'not ' if works else ''}held")
        if not works:
            return self.print_after(keys, **print_args)
        self.s.key(keys)
        overlay = self.wait_overlay()
        self.assertEqual([c for c, _ in self.overlays()], [h.OVERLAY_CAPTION])
        self.s.key("Escape", window=overlay)
        self.wait_overlay_closed(overlay)
        return None

    def print_after(self, keys, folder=None, regex=h.DATE_NAME + r"\.jpg"):
        """Presses keys, then PrintScreen; waits for PrintScreen's picture and checks that
        no overlay opened in between. Returns the picture's path."""
        folder = folder or self.app.folder
        known = set(self.app.pictures(folder))
        self.s.key(keys)
        self.s.key("Print")
        path, _ = self.wait_picture(regex, folder=folder, known=known)
        self.assertEqual(self.overlays(), [], f"{keys} opened the region overlay")
        return path


class TrayMenu(SettingsCase):

    def test_settings_item_shows_the_window_with_the_stored_values(self):
        stored = os.path.join(self.app.folder, "stored")
        self.app.write_settings(save={"SavePath": h.win_path(stored), "PicFormat": 2,
                                      "NameFormat": 1, "CopyToClipboard": 1},
                                hotkey={"RectHotKey": "Shift+Ctrl+F2"})
        ini = read_bytes(self.app.ini)
        self.start_capzelt()
        rows = self.settings()
        self.assertIsNotNone(rows, "no settings window exists")
        self.assertFalse(rows[0]["visible"], "the settings window shows at start")

        c = self.open_settings(("s",))  # the item's access key
        rows = self.settings()
        window = rows[0]
        self.assertEqual(window["cls"], h.MAIN_CLASS)
        self.assertEqual(window["text"], h.SETTINGS_CAPTION)
        self.assertEqual(window["value"], 1, "the settings window is not topmost")
        h.wait_until(lambda: self.settings()[0]["focus"], self.BOX_TIMEOUT,
                     "the settings window in front")
        # Centred on the 1280 x 800 desktop the first time.
        left, top, right, bottom = window["rect"]
        self.assertEqual((left, top), ((self.s.width - (right - left)) // 2,
                                       (self.s.height - (bottom - top)) // 2))
        texts = [r["text"] for r in rows if r["cls"].lower() == "static"]
        self.assertEqual(sorted(texts), sorted(LABELS))
        groups = [r["text"] for r in rows if r["cls"].lower() == "button" and r["text"] in GROUPS]
        self.assertEqual(sorted(groups), sorted(GROUPS))
        self.assertEqual(c["full"]["value"], 1, "the PrintScreen box is not read-only")
        self.assertEqual(c["window"]["value"], 1, "the Alt+PrintScreen box is not read-only")
        self.assertTrue(c["path"]["focus"], "the path box has no focus")
        # The check box sits in the storage group under the name list, the window's size
        # unchanged (the layout leaves the group room below the list).
        group = next(r for r in rows if r["cls"].lower() == "button" and r["text"] == GROUPS[0])
        box, names = c["copy"]["rect"], c["name"]["rect"]
        self.assertTrue(group["rect"][0] < box[0] and box[2] < group["rect"][2]
                        and names[3] <= box[1] and box[3] < group["rect"][3],
                        f"check box at {box}, name list at {names}, group at {group['rect']}")
        # A stored path without a final separator shows with one.
        self.assert_shows(h.win_path(stored) + "\\", 2, 1,
                          (HOTKEYF_SHIFT | HOTKEYF_CONTROL) << 8 | VK_F2, copy=1)

        # Cancel; the seventh item, the sixth that can be chosen, reached with the arrow keys.
        self.s.key("Escape", "End", window=self.settings_xwindow())  # Esc is not Cancel
        self.s.type_text("x", window=self.settings_xwindow())
        self.wait_text("path", h.win_path(stored) + "\\x")
        self.assertTrue(self.settings_visible(), "Esc closed the settings window")
        self.s.click(*center(c["cancel"]["rect"]))
        self.wait_settings(shown=False)
        c = self.open_settings(("Down",) * 6 + ("Return",))
        self.assertTrue(c["path"]["focus"], "the path box has no focus")
        self.assert_shows(h.win_path(stored) + "\\", 2, 1,
                          (HOTKEYF_SHIFT | HOTKEYF_CONTROL) << 8 | VK_F2, copy=1)
        self.assertEqual(read_bytes(self.app.ini), ini, "the settings file changed")

    def test_left_click_on_the_icon_does_nothing(self):
        proc = self.start_capzelt()
        mine = f"^{h.ere_escape(self.EXE_NAME)}$"
        self.assertEqual(self.s.find_windows(cls=mine), [], "a window shows at start")
        x, y = self.s.tray_icon_position()
        self.s.click(x, y, button=1)
        self.s.xdotool("click", "--repeat", "2", "--delay", "80", "1")  # a double click
        # The right click after them opens the menu: by then the left clicks were handled.
        menu = self.open_menu()
        self.assertEqual(self.s.find_windows(cls=mine), [menu],
                         "a window of the program besides the menu")
        self.assertFalse(self.settings_visible(), "the settings window opened")
        self.assertEqual(self.overlays(), [])
        self.s.key("Escape", window=menu)
        h.wait_until(lambda: not self.s.find_windows(cls=mine), self.BOX_TIMEOUT,
                     "the menu to close")
        self.assertEqual(self.app.files(), [], "something was written")
        self.assertTrue(proc.alive())

    def test_exit_ends_with_code_0_removes_the_icon_and_drops_unsaved_edits(self):
        # A window of another program keeps the virtual desktop open after the exit.
        keeper, _ = self.helper.show_window(100, 100, 300, 200, title="keeper")
        icon = (self.s.width - 20, self.s.height - 20, self.s.width, self.s.height)
        empty = self.s.stable_screenshot().crop(icon)
        self.assertIsNone(self.find_taskbar())
        proc = self.start_capzelt()
        h.wait_until(lambda: h.exact_mismatch(self.s.screenshot().crop(icon), empty),
                     self.START_TIMEOUT, "the tray icon on the screen", interval=0.2)
        # Exit while the settings window shows edits that OK never confirmed.
        self.open_settings()
        self.wait_focus("path")
        self.replace_path(h.win_path(os.path.join(self.app.folder, "unsaved")))
        menu = self.open_menu()
        self.s.key("e", window=menu)  # Exit's access key
        self.assertEqual(proc.wait(self.START_TIMEOUT), 0)
        self.assertIsNone(self.settings(), "the settings window outlived the program")
        h.wait_until(lambda: self.find_taskbar() is None, self.BOX_TIMEOUT,
                     "the taskbar to go with the last tray icon", interval=0.2)
        self.wait_screen(empty, "the tray icon's place to show the desktop again", box=icon)
        self.assertEqual(self.s.find_windows(cls=f"^{h.ere_escape(self.EXE_NAME)}$"), [])
        self.assertFalse(os.path.exists(self.app.ini), "Exit wrote the settings file")
        self.assertEqual(self.app.files(), [])
        self.assertTrue(keeper.alive())


class SettingsWindow(SettingsCase):

    def test_ok_writes_the_settings_and_the_new_shortcut_replaces_the_old(self):
        proc = self.start_capzelt()
        c = self.open_settings()
        self.assertTrue(c["path"]["focus"], "the path box has no focus")
        self.assert_shows(h.win_path(self.app.folder) + "\\", 0, 0, CTRL_ALT_X)
        pics = os.path.join(self.app.folder, "pics")
        self.edit_everything(h.win_path(pics))
        # Tab goes round the controls in order and back to the path box.
        wid = self.settings_xwindow()
        for role in TAB_ORDER[TAB_ORDER.index("hotkey") + 1:] + TAB_ORDER[:1]:
            self.s.key("Tab", window=wid)
            self.wait_focus(role)
        for role in TAB_ORDER[1:TAB_ORDER.index("hotkey")]:
            self.s.key("Tab", window=wid)
            self.wait_focus(role)
        for role in ("hotkey", "last", "window"):
            self.s.key("Tab", window=wid)
            self.wait_focus(role)
        # (No Shift on the way through the hot-key box: the box would take it.)
        self.wait_value("hotkey", (HOTKEYF_SHIFT | HOTKEYF_CONTROL) << 8 | VK_F1,
                        "Shift+Ctrl+F1 still in the hot-key box")
        # Enter in the read-only box presses OK.
        self.s.key("Return", window=wid)
        self.wait_settings(shown=False)
        self.assertEqual(read_bytes(self.app.ini),
                         ini_bytes(h.win_path(pics), 2, 1, "Shift+Ctrl+F1", copy=1))
        self.assertTrue(proc.alive())
        # The new shortcut works at once, the old one is given back and does nothing.
        self.assert_region_key(h.MOD_CONTROL | h.MOD_SHIFT, VK_F1, True, "shift+ctrl+F1")
        path = self.assert_region_key(h.MOD_CONTROL | h.MOD_ALT, ord("X"), False, "ctrl+alt+x",
                                      folder=pics, regex=r"Capzelt_\d+\.png")
        # The other settings apply too: PrintScreen wrote a PNG with a sequence name.
        self.assertEqual(path, os.path.join(pics, "Capzelt_1.png"))
        self.assertEqual(self.app.files(), ["pics"])
        # Opening again shows the stored values, the path with a final separator.
        self.open_settings()
        self.assert_shows(h.win_path(pics) + "\\", 2, 1,
                          (HOTKEYF_SHIFT | HOTKEYF_CONTROL) << 8 | VK_F1, copy=1)

    def test_a_bare_key_gets_ctrl_alt_and_the_ok_button_stores_it(self):
        self.start_capzelt()
        self.open_settings()
        wid = self.settings_xwindow()
        self.wait_focus("path")
        self.s.key("Tab", "Tab", "Tab", "Tab", "Tab", window=wid)
        self.wait_focus("hotkey")
        self.s.key("q", window=wid)
        self.wait_value("hotkey", (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | ord("Q"),
                        "Ctrl+Alt+Q in the hot-key box")
        self.s.click(*center(self.controls()["ok"]["rect"]))
        self.wait_settings(shown=False)
        self.assertEqual(read_bytes(self.app.ini),
                         ini_bytes(h.win_path(self.app.folder) + "\\", 0, 0, "Ctrl+Alt+Q"))
        self.assert_region_key(h.MOD_CONTROL | h.MOD_ALT, ord("Q"), True, "ctrl+alt+q")
        self.assert_region_key(h.MOD_CONTROL | h.MOD_ALT, ord("X"), False, "ctrl+alt+x")

    def test_cancel_and_alt_f4_leave_a_missing_settings_file_missing(self):
        proc = self.start_capzelt()
        default = (h.win_path(self.app.folder) + "\\", 0, 0, CTRL_ALT_X)
        elsewhere = h.win_path(os.path.join(self.app.folder, "elsewhere"))
        for close in ("cancel", "alt+F4"):
            with self.subTest(close=close):
                self.open_settings()
                self.assert_shows(*default)
                self.edit_everything(elsewhere)
                if close == "cancel":
                    self.s.click(*center(self.controls()["cancel"]["rect"]))
                else:
                    wid = self.settings_xwindow()
                    self.s.key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                               window=wid)
                    self.wait_focus("path")  # (the hot-key box would take Alt+F4 as a shortcut)
                    self.s.key("alt+F4", window=wid)
                self.wait_settings(shown=False)
                self.assertFalse(os.path.exists(self.app.ini), f"{close} wrote the settings")
                self.assertTrue(proc.alive())
                self.assertIsNotNone(self.find_taskbar(), "the tray icon went")
                self.assertFalse(self.helper.hotkey_free(h.MOD_CONTROL | h.MOD_ALT, ord("X")),
                                 "Ctrl+Alt+X is no longer held")
                self.assertTrue(self.helper.hotkey_free(h.MOD_CONTROL | h.MOD_SHIFT, VK_F1),
                                "the shortcut typed in the box was registered")
        self.open_settings()
        self.assert_shows(*default)
        self.assertEqual(self.app.files(), [])

    def test_close_button_leaves_the_settings_file_untouched_and_the_place_is_kept(self):
        stored = h.win_path(os.path.join(self.app.folder, "stored")) + "\\"
        self.app.write_settings(save={"SavePath": stored, "PicFormat": 1, "NameFormat": 0},
                                hotkey={"RectHotKey": "Ctrl+Alt+F2"})
        ini = read_bytes(self.app.ini)
        proc = self.start_capzelt()
        shown = (stored, 1, 0, (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | VK_F2)
        self.open_settings()
        self.assert_shows(*shown)
        self.edit_everything(h.win_path(self.app.folder))
        # Moved by its title bar, it shows up again where it was left.
        placed = self.settings()[0]["rect"]
        left, top = placed[:2]

        def settled():
            """The window's rectangle once it has moved and stays put for a moment."""
            rect = self.settings()[0]["rect"]
            if rect == placed:
                return None
            time.sleep(0.3)
            return rect if self.settings()[0]["rect"] == rect else None
        for attempt in range(3):
            self.s.xdotool("mousemove", str(left + 60), str(top + 10), "mousedown", "1")
            for step in range(1, 6):
                self.s.move(left + 60 - 30 * step, top + 10 - 20 * step)
            self.s.xdotool("mouseup", "1")
            try:
                # Where it was left, which on a busy machine may fall short of the pointer's
                # way when Wine drops some of the moves.
                moved = h.wait_until(settled, 5, "the settings window moved", interval=0.1)
                break
            except h.WaitTimeout:
                # On a busy machine Wine can miss the press that starts the move: the window
                # has then stayed where it was, and the drag is made again.
                if attempt == 2:
                    raise
        self.assertLess(moved[1], top, "the drag did not move the window up")
        # The close button at the right end of the title bar.
        left, top, right, _ = moved
        self.s.click(right - 13, top + 11)
        self.wait_settings(shown=False)
        self.assertEqual(read_bytes(self.app.ini), ini, "the settings file changed")
        self.assertTrue(proc.alive())
        self.assertIsNotNone(self.find_taskbar(), "the tray icon went")
        self.assertFalse(self.helper.hotkey_free(h.MOD_CONTROL | h.MOD_ALT, VK_F2))
        self.open_settings()
        self.assert_shows(*shown)
        self.assertEqual(self.settings()[0]["rect"], moved)


class CaptureNoticeAndMagnifier(SettingsCase):
    """The drop-downs for [Capture] Monitors and Delay, the check boxes for [Notify] Saved,
    [Capture] Cursor, and [Region] Magnifier, Edit and PickWindow in the region group, below
    the older controls, and the last region's hot-key box."""

    def shows(self, monitors, saved, magnifier, edit, pick, cursor=0, delay="无"):
        c = self.controls()
        self.assertEqual((c["monitors"]["value"], c["monitors"]["text"]),
                         (monitors, MONITORS[monitors]))
        self.assertEqual((c["notify"]["value"], c["magnifier"]["value"], c["edit"]["value"],
                          c["pick"]["value"], c["cursor"]["value"], c["delay"]["text"]),
                         (saved, magnifier, edit, pick, cursor, delay))

    def written(self):
        values = ini_values(self.app.ini)
        return [values.get(section, {}).get(key) for section, key in
                (("Capture", "Monitors"), ("Notify", "Saved"), ("Region", "Magnifier"),
                 ("Region", "Edit"), ("Region", "PickWindow"), ("Capture", "Cursor"),
                 ("Capture", "Delay"), ("HotKey", "LastRegionHotKey"))]

    def test_ok_writes_them_and_an_unknown_monitors_value_shows_the_primary(self):
        h.write_ini(self.app.ini, {"Capture": {"Monitors": 7, "Delay": 7, "Cursor": 2},
                                   "Notify": {"Saved": 1},
                                   "Region": {"Magnifier": 0, "Edit": 5, "PickWindow": 3},
                                   "HotKey": {"LastRegionHotKey": "Ctrl+Alt+L"}})
        self.start_capzelt()
        c = self.open_settings()
        # A delay of another length shows as an item of its own, among the others.
        self.shows(0, 1, 0, 1, 1, cursor=1, delay="7 秒")
        self.assertEqual(c["last"]["value"], (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | ord("L"))
        self.s.click(*center(c["ok"]["rect"]))
        self.wait_settings(shown=False)
        self.assertEqual(self.written(), ["0", "1", "0", "1", "1", "1", "7", "Ctrl+Alt+L"])
        # The last region's shortcut is held at once.
        self.assertFalse(self.helper.hotkey_free(h.MOD_CONTROL | h.MOD_ALT, ord("L")))

        # Changed by keyboard, reached by Tab after the start-at-logon box.
        self.open_settings()
        self.wait_focus("path")
        wid = self.settings_xwindow()
        for role in TAB_ORDER[1:TAB_ORDER.index("monitors") + 1]:
            self.s.key("Tab", window=wid)
            self.wait_focus(role)
        for key, value in (("End", 2), ("Up", 1), ("End", 2)):
            self.s.key(key, window=wid)
            self.wait_value("monitors", value, f"{MONITORS[value]} in the monitors list")
            self.assertEqual(self.controls()["monitors"]["text"], MONITORS[value])
        for role, value in (("notify", 0), ("cursor", 0), ("magnifier", 1), ("edit", 0),
                            ("pick", 0)):
            self.s.key("Tab", window=wid)
            self.wait_focus(role)
            self.s.key("space", window=wid)
            self.wait_value(role, value, f"the {role} box {'' if value else 'un'}checked")
        self.s.key("Tab", window=wid)
        self.wait_focus("delay")
        self.s.key("End", window=wid)  # 10 秒, the last
        self.wait_value("delay", 4, "10 秒 in the delay list")
        self.assertEqual(self.controls()["delay"]["text"], "10 秒")
        self.s.click(*center(self.controls()["ok"]["rect"]))
        self.wait_settings(shown=False)
        self.assertEqual(self.written(), ["2", "0", "1", "0", "0", "0", "10", "Ctrl+Alt+L"])
        self.open_settings()
        self.shows(2, 0, 1, 0, 0, delay="10 秒")  # the 7 seconds are gone from the list
        self.assertEqual(self.controls()["delay"]["value"], 3)


class Layout(SettingsCase):
    """The window at 100 % and 150 %: Wine takes the scale from the prefix's LogPixels when a
    program starts."""

    def check_layout(self, rows):
        """Every control inside the window's client area and apart from the others, each either
        inside a group box or outside all of them; the window on the screen, clear of a taskbar
        strip of 100 %'s height (centred on the screen, at 150 % it reaches into the taller
        strip of this 800-pixel screen). Returns the window's rectangle."""
        window = rows[0]["rect"]
        left, top, right, bottom = window
        self.assertTrue(0 <= left and 0 <= top and right <= self.s.width
                        and bottom <= self.s.height - h.TASKBAR_HEIGHT, f"the window at {window}")
        kids = [r for r in rows[1:] if r["kind"] == "child"]
        client = (left + 2, top + 20, right - 2, bottom - 2)  # inside the frame and title bar
        groups = [r["rect"] for r in kids if r["text"] in GROUPS]

        def inside(a, b):
            return b[0] <= a[0] and b[1] <= a[1] and a[2] <= b[2] and a[3] <= b[3]

        def meet(a, b):
            return max(a[0], b[0]) < min(a[2], b[2]) and max(a[1], b[1]) < min(a[3], b[3])

        for r in kids:
            self.assertTrue(inside(r["rect"], client), f"{r['text']!r} at {r['rect']}, "
                            f"window at {window}")
        controls_ = [r for r in kids if r["text"] not in GROUPS]
        for i, a in enumerate(controls_):
            for b in controls_[i + 1:]:
                self.assertFalse(meet(a["rect"], b["rect"]), f"{a} and {b} overlap")
            for g in groups:
                self.assertTrue(inside(a["rect"], g) or not meet(a["rect"], g),
                                f"{a} across the edge of the group at {g}")
        for i, a in enumerate(groups):
            for b in groups[i + 1:]:
                self.assertFalse(meet(a, b), f"the groups at {a} and {b} overlap")
        c = controls(rows)
        region = next(r["rect"] for r in kids if r["text"] == "区域截图")
        for role in ("magnifier", "edit", "pick", "delay"):
            self.assertTrue(inside(c[role]["rect"], region), f"{role} outside the region group")
        # Beside one another: the pointer box right of the notice's, the delay right of the
        # region's check boxes.
        for left_, right_ in (("notify", "cursor"), ("magnifier", "delay"), ("edit", "delay")):
            self.assertLessEqual(c[left_]["rect"][2], c[right_]["rect"][0], f"{right_} beside {left_}")
        below = ["login", "monitors", "notify", "magnifier", "edit", "pick", "ok"]
        for upper, lower in zip(below, below[1:]):
            self.assertLessEqual(c[upper]["rect"][3], c[lower]["rect"][1], f"{lower} under {upper}")
        return window

    def test_every_control_shows_at_100_and_150_percent(self):
        sizes = {}
        for dpi in (96, 144):
            with self.subTest(dpi=dpi):
                self.at_scale(dpi)
                self.start_capzelt()
                self.open_settings()
                left, top, right, bottom = self.check_layout(self.settings())
                sizes[dpi] = (right - left, bottom - top)
        # The window grew with the scale (the frame does not, quite).
        for at100, at150 in zip(sizes[96], sizes[144]):
            self.assertGreater(at150, 1.4 * at100, sizes)


class StartAtLogin(SettingsCase):
    """The check box and the Run key's value, read and written with Wine's reg.exe. The Wine
    prefix serves the whole run, so every case removes the value again."""

    def setUp(self):
        super().setUp()
        self.addCleanup(self.reg, "delete", RUN_KEY, "/v", "Capzelt", "/f")
        self.mine = '"' + h.win_path(self.app.exe) + '"'

    def entry(self):
        """The value's text, or None when there is none."""
        code, out = self.reg("query", RUN_KEY, "/v", "Capzelt")
        found = re.search(r"^\s+Capzelt\s+REG_SZ\s+(.*?)\r?$", out, re.M)
        return found.group(1) if code == 0 and found else None

    def set_entry(self, text):
        self.assertEqual(self.reg("add", RUN_KEY, "/v", "Capzelt", "/d", text, "/f")[0], 0)
        self.assertEqual(self.entry(), text)

    def toggle_box(self, checked):
        self.s.click(*center(self.controls()["login"]["rect"]))
        self.wait_value("login", int(checked), f"the box {'' if checked else 'un'}checked")

    def press(self, button):
        self.s.click(*center(self.controls()[button]["rect"]))
        self.wait_settings(shown=False)

    def test_ok_writes_and_removes_the_value_and_cancel_changes_nothing(self):
        self.start_capzelt()
        self.assertEqual(self.open_settings()["login"]["value"], 0)
        self.toggle_box(True)
        self.press("cancel")
        self.assertIsNone(self.entry(), "Cancel wrote the value")
        self.assertEqual(self.open_settings()["login"]["value"], 0, "Cancel kept the tick")
        self.toggle_box(True)
        self.press("ok")
        self.assertEqual(self.entry(), self.mine)
        self.assertEqual(self.open_settings()["login"]["value"], 1)
        self.toggle_box(False)
        self.press("ok")
        self.assertIsNone(self.entry(), "OK left the value")
        self.assertEqual(self.open_settings()["login"]["value"], 0)
        self.assertTrue(self.proc.alive())

    def test_a_refused_write_shows_the_error_box_and_stores_nothing(self):
        self.start_capzelt()
        self.open_settings()
        self.wait_focus("path")
        self.s.key("Tab", "End", window=self.settings_xwindow())  # PNG: a change for the INI
        self.wait_value("format", 2, "PNG in the format list")
        self.toggle_box(True)
        key = RUN_KEY.split("\\", 1)[1]
        self.assertEqual(self.s.run_program(self.helper.exe, "--key-access", key, "read")[0], 0)
        self.addCleanup(self.s.run_program, self.helper.exe, "--key-access", key, "all")
        self.s.click(*center(self.controls()["ok"]["rect"]))
        wid, texts = self.message_box(APP_TITLE)
        self.assertEqual(texts, ["Unable to write to HKEY_CURRENT_USER" + RUN_KEY[4:] + "."])
        self.dismiss(wid, APP_TITLE)
        self.assertTrue(self.settings_visible(), "the settings window closed")
        self.assertEqual((self.controls()["login"]["value"], self.controls()["format"]["value"]),
                         (1, 2), "the window lost its edits")
        self.assertIsNone(self.entry())
        self.assertFalse(os.path.exists(self.app.ini), "the settings file was written")
        # Writable again, the same OK goes through.
        self.assertEqual(self.s.run_program(self.helper.exe, "--key-access", key, "all")[0], 0)
        self.press("ok")
        self.assertEqual(self.entry(), self.mine)
        self.assertEqual(read_bytes(self.app.ini),
                         ini_bytes(h.win_path(self.app.folder) + "\\", 2, 0, "Ctrl+Alt+X"))

    def test_the_value_follows_a_moved_program_but_not_to_another_copy(self):
        with self.subTest("the named program is gone"):
            self.set_entry('"' + h.win_path(os.path.join(self.app.folder, "gone", "Capzelt.exe"))
                           + '"')
            self.start_capzelt()
            h.wait_until(lambda: self.entry() == self.mine, self.BOX_TIMEOUT,
                         "the value pointed at the running program", interval=0.2)
            self.assertEqual(self.open_settings()["login"]["value"], 1)
        self.s.stop_wine()
        with self.subTest("another copy exists"):
            other = h.CapzeltFolder(self.s, h.Suite.options.exe)
            self._folders.append(other.folder)
            theirs = '"' + h.win_path(other.exe) + '"'
            self.set_entry(theirs)
            self.start_capzelt()
            # The window opens after the start's work is done.
            self.assertEqual(self.open_settings()["login"]["value"], 0)
            self.assertEqual(self.entry(), theirs)
            # OK with the box off leaves the other copy's value too.
            self.press("ok")
            self.assertEqual(self.entry(), theirs)
            self.assertTrue(os.path.exists(self.app.ini), "OK did not store the settings")


# A folder name that the Chinese code page (936) of these runs cannot hold: Korean letters, and
# an "ä" that a best-fit conversion would quietly turn into "a".
FOREIGN = "shots-한글-ä"


class FolderNamesOutsideTheCodePage(SettingsCase):

    def ini_text(self):
        """The settings file as text: UTF-16 after its byte-order mark, GBK without one."""
        data = read_bytes(self.app.ini)
        if data.startswith(b"\xff\xfe"):
            return "utf-16", data[2:].decode("utf-16-le")
        return "gbk", data.decode("gbk")

    def restart(self, proc):
        proc.kill()
        self.s.stop_wine()
        return self.start_capzelt()

    def test_a_folder_typed_into_the_path_box_gets_captures_and_survives_a_restart(self):
        write_ini(self.app.ini, "; 设置\r\n[Save]\r\nPicFormat=1\r\n[Other]\r\nKey=值\r\n")
        foreign = os.path.join(self.app.folder, FOREIGN)
        proc = self.start_capzelt()
        self.open_settings()
        self.wait_focus("path")
        # Pasted: Xvfb has no input method to type Korean with.
        self.helper.put_clipboard_text(h.win_path(foreign))
        self.s.key("ctrl+a", "ctrl+v", window=self.settings_xwindow())
        self.wait_text("path", h.win_path(foreign))
        self.s.key("Return", window=self.settings_xwindow())  # OK
        self.wait_settings(shown=False)
        encoding, text = self.ini_text()
        self.assertEqual(encoding, "utf-16")
        self.assertTrue(text.startswith("; 设置\r\n[Save]\r\n"), text)
        self.assertIn("SavePath=" + h.win_path(foreign) + "\r\n", text)
        self.assertIn("[Other]\r\nKey=值\r\n", text)
        self.assertFalse(os.path.exists(self.app.ini + ".new"))
        self.s.key("Print")
        self.wait_picture(h.DATE_NAME + r"\.bmp", folder=foreign)
        # After a restart the folder is still the one chosen, in the window and for captures.
        proc = self.restart(proc)
        self.open_settings()
        self.wait_text("path", h.win_path(foreign) + "\\")
        known = set(self.app.pictures(foreign))
        self.s.key("Print")
        self.wait_picture(h.DATE_NAME + r"\.bmp", folder=foreign, known=known)

    def test_the_program_in_such_a_folder_keeps_its_settings_there(self):
        self.s.stop_wine()
        moved = self.app.folder + "-" + FOREIGN
        os.rename(self.app.folder, moved)
        self._folders.append(moved)
        self.app.folder, self.app.exe = moved, os.path.join(moved, self.app.EXE_NAME)
        write_ini(self.app.ini, "[Save]\r\nNameFormat=1\r\nPicFormat=2\r\n")
        self.start_capzelt()
        self.s.key("Print")
        path, _ = self.wait_picture(r"Capzelt_\d+\.png", folder=moved)
        self.assertEqual(os.path.basename(path), "Capzelt_1.png")
        c = self.open_settings()
        self.assertEqual(c["path"]["text"], h.win_path(moved) + "\\")
        self.assertEqual(c["format"]["value"], 2)
        self.s.key("Return", window=self.settings_xwindow())  # OK writes beside the program
        self.wait_settings(shown=False)
        encoding, text = self.ini_text()
        self.assertEqual(encoding, "utf-16")
        self.assertIn("SavePath=" + h.win_path(moved) + "\\\r\n", text)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv))
