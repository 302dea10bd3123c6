#include "settings/settings_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "fakes/fake_desktop.h"
#include "fakes/fake_keyboard.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_registry_value.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"
#include "hotkeys/hotkeys.h"
#include "platform/failure.h"
#include "settings/run_at_login.h"
#include "settings/settings.h"

namespace capzelt {
namespace {

const char kIni[] = "C:\\Apps\\Capzelt\\Capzelt.ini";

// The controls as plain values; a list given an index outside its three items selects nothing.
struct FakeControls : SettingsControls {
  TShortCut hotKey = 0;
  std::string path;  // UTF-8
  int format = -1, name = -1;
  bool copy = false;
  bool startAtLogin = false;
  int monitors = -1;
  bool notifySaved = false, magnifier = false, edit = false, pick = false;
  bool visible = true;
  TShortCut lastKey = 0;
  bool cursor = false;
  std::vector<int> delays;  // the drop-down's items; -1 selects none
  int delay = -1;
  TShortCut RectCaptureHotKey() override { return hotKey; }
  void SetRectCaptureHotKey(TShortCut c) override { hotKey = c; }
  TShortCut LastRegionHotKey() override { return lastKey; }
  void SetLastRegionHotKey(TShortCut c) override { lastKey = c; }
  bool CursorChecked() override { return cursor; }
  void SetCursorChecked(bool c) override { cursor = c; }
  void SetDelayChoices(const std::vector<int>& seconds, int selected) override {
    delays = seconds;
    delay = selected;
  }
  int DelayChoice() override { return delay; }
  std::wstring SavePathText() override { return test::Wide(path); }
  void SetSavePathText(const std::wstring& t) override { path = test::Utf8(t); }
  int FormatIndex() override { return format; }
  void SetFormatIndex(int i) override { format = i >= 0 && i < 3 ? i : -1; }
  int NameIndex() override { return name; }
  void SetNameIndex(int i) override { name = i >= 0 && i < 2 ? i : -1; }
  bool CopyToClipboardChecked() override { return copy; }
  void SetCopyToClipboardChecked(bool c) override { copy = c; }
  bool StartAtLogin() override { return startAtLogin; }
  void SetStartAtLogin(bool on) override { startAtLogin = on; }
  int MonitorsIndex() override { return monitors; }
  void SetMonitorsIndex(int i) override { monitors = i >= 0 && i < 3 ? i : -1; }
  bool NotifySavedChecked() override { return notifySaved; }
  void SetNotifySavedChecked(bool c) override { notifySaved = c; }
  bool MagnifierChecked() override { return magnifier; }
  void SetMagnifierChecked(bool c) override { magnifier = c; }
  bool EditChecked() override { return edit; }
  void SetEditChecked(bool c) override { edit = c; }
  bool PickWindowChecked() override { return pick; }
  void SetPickWindowChecked(bool c) override { pick = c; }
  void Hide() override { visible = false; }
};

struct SettingsWindowTest : ::testing::Test {
  test::FakeProfile profile;
  test::FakeSystem sys;
  test::FakeKeyboard keyboard;
  test::FakeHotKeyService hotKeyService;
  test::FakeNotifier notifier;
  HotKeys hotKeys{hotKeyService, notifier, sys};
  test::FakeRegistryValue loginEntry;
  FakeControls controls;
  SettingsWindowServices services{profile, sys, keyboard, loginEntry};
  std::function<void(TShortCut, TShortCut)> registerHotKeys = [this](TShortCut c, TShortCut last) {
    hotKeys.RegisterAll(c, last);
  };

  SettingsWindowTest() { hotKeys.CreateIds(); }
};

TEST_F(SettingsWindowTest, LoadsEveryValueKind) {
  const struct {
    const char* ini;
    TShortCut hotKey;
    const char* path;
    int format, name;
    bool copy;
    int monitors;
    bool notifySaved, magnifier, edit, pick = false;
  } cases[] = {
      {"", 0xC058, "C:\\Apps\\Capzelt\\", 0, 0, false, 0, false, true, false},
      {"[Save]\nSavePath=D:\\Pics\nPicFormat=2\nNameFormat=1\nCopyToClipboard=1\n[HotKey]\n"
       "RectHotKey=Shift+Ctrl+F1\n[Capture]\nMonitors=2\n[Notify]\nSaved=1\n[Region]\nMagnifier=0\n"
       "Edit=1\nPickWindow=1\n",
       0x6070, "D:\\Pics\\", 2, 1, true, 2, true, false, true, true},
      {"[Save]\nPicFormat=-5\n[HotKey]\nRectHotKey=Ctrl + Alt + X\n[Capture]\nMonitors=1\n"
       "[Notify]\nSaved=x\n[Region]\nMagnifier=x\nEdit=x\nPickWindow=x\n",
       0, "C:\\Apps\\Capzelt\\", -1, 0, false, 1, false, true, false},
      // a Monitors value the window does not know shows the primary monitor
      {"[Capture]\nMonitors=3\n", 0xC058, "C:\\Apps\\Capzelt\\", 0, 0, false, 0, false, true, false},
      {"[Capture]\nMonitors=-1\n[Region]\nEdit=-2\n", 0xC058, "C:\\Apps\\Capzelt\\", 0, 0, false, 0,
       false, true, true},
  };
  for (const auto& c : cases) {
    profile.files[kIni] = c.ini;
    LoadSettings(controls, services);
    EXPECT_EQ(controls.hotKey, c.hotKey) << c.ini;
    EXPECT_EQ(controls.path, c.path) << c.ini;
    EXPECT_EQ(controls.format, c.format) << c.ini;
    EXPECT_EQ(controls.name, c.name) << c.ini;
    EXPECT_EQ(controls.copy, c.copy) << c.ini;
    EXPECT_EQ(controls.monitors, c.monitors) << c.ini;
    EXPECT_EQ(controls.notifySaved, c.notifySaved) << c.ini;
    EXPECT_EQ(controls.magnifier, c.magnifier) << c.ini;
    EXPECT_EQ(controls.edit, c.edit) << c.ini;
    EXPECT_EQ(controls.pick, c.pick) << c.ini;
  }
  EXPECT_TRUE(hotKeyService.registered.empty());  // loading registers nothing
}

TEST_F(SettingsWindowTest, OkWritesTheControlsUnchanged) {
  const struct {
    std::string path;
    int format, name;
    bool copy;
    TShortCut hotKey;
    int monitors;
    bool notifySaved, magnifier, edit;
    std::string expected;
  } cases[] = {
      {"", 1, 0, false, 0xC058, 0, false, true, false,
       "[Save]\r\nSavePath=\r\nPicFormat=1\r\nNameFormat=0\r\nCopyToClipboard=0\r\n[HotKey]\r\nRectHotKey=Ctrl+Alt+X\r\n"
       "LastRegionHotKey=\r\n[Capture]\r\nMonitors=0\r\nDelay=0\r\nCursor=0\r\n[Notify]\r\nSaved=0\r\n[Region]\r\nMagnifier=1\r\nEdit=0\r\nPickWindow=0\r\n"},
      {"D:\\Pics", -1, 1, true, 0x6070, 2, true, false, true,
       "[Save]\r\nSavePath=D:\\Pics\r\nPicFormat=-1\r\nNameFormat=1\r\nCopyToClipboard=1\r\n[HotKey]\r\nRectHotKey=Shift+Ctrl+F1\r\n"
       "LastRegionHotKey=\r\n[Capture]\r\nMonitors=2\r\nDelay=0\r\nCursor=0\r\n[Notify]\r\nSaved=1\r\n[Region]\r\nMagnifier=0\r\nEdit=1\r\nPickWindow=1\r\n"},
      {"rel", 2, 1, false, 0, 1, false, false, false,
       "[Save]\r\nSavePath=rel\r\nPicFormat=2\r\nNameFormat=1\r\nCopyToClipboard=0\r\n[HotKey]\r\nRectHotKey=\r\n"
       "LastRegionHotKey=\r\n[Capture]\r\nMonitors=1\r\nDelay=0\r\nCursor=0\r\n[Notify]\r\nSaved=0\r\n[Region]\r\nMagnifier=0\r\nEdit=0\r\nPickWindow=0\r\n"},
  };
  for (const auto& c : cases) {
    profile.files.clear();
    controls = FakeControls{};
    controls.path = c.path, controls.format = c.format, controls.name = c.name;
    controls.copy = c.copy;
    controls.hotKey = c.hotKey;
    controls.monitors = c.monitors, controls.notifySaved = c.notifySaved;
    controls.magnifier = c.magnifier, controls.edit = c.edit, controls.pick = c.edit;
    controls.delay = 0;
    SaveSettings(controls, services, registerHotKeys);
    EXPECT_EQ(profile.files[kIni], c.expected);
    EXPECT_FALSE(controls.visible);
  }
  EXPECT_EQ(sys.trims, 3);
}

TEST(DelayChoices, TheFixedItemsAndAStoredDelayOfAnotherLength) {
  const struct {
    int stored;
    std::vector<int> items;
  } cases[] = {
      {0, {0, 3, 5, 10}}, {5, {0, 3, 5, 10}},      {10, {0, 3, 5, 10}},
      {7, {0, 3, 5, 7, 10}}, {1, {0, 1, 3, 5, 10}}, {30, {0, 3, 5, 10, 30}},
  };
  for (const auto& c : cases) EXPECT_EQ(DelayChoices(c.stored), c.items) << c.stored;
}

TEST_F(SettingsWindowTest, DelayCursorAndTheLastRegionsShortcutRoundTrip) {
  const struct {
    const char* ini;
    std::vector<int> items;
    int delay;
    bool cursor;
    TShortCut lastKey;
    const char* written;  // the shortcut's text OK writes back
  } cases[] = {
      {"", {0, 3, 5, 10}, 0, false, 0, ""},
      {"[Capture]\nDelay=7\nCursor=1\n[HotKey]\nLastRegionHotKey=Ctrl+Alt+L\n", {0, 3, 5, 7, 10},
       7, true, 0xC04C, "Ctrl+Alt+L"},
      {"[Capture]\nDelay=45\n[HotKey]\nLastRegionHotKey=Nonsense\n", {0, 3, 5, 10}, 0, false, 0, ""},
  };
  for (const auto& c : cases) {
    profile.files[kIni] = c.ini;
    controls = FakeControls{};
    LoadSettings(controls, services);
    EXPECT_EQ(controls.delays, c.items) << c.ini;
    EXPECT_EQ(controls.delay, c.delay) << c.ini;
    EXPECT_EQ(controls.cursor, c.cursor) << c.ini;
    EXPECT_EQ(controls.lastKey, c.lastKey) << c.ini;
    SaveSettings(controls, services, registerHotKeys);
    const Settings s = ReadSettings(profile, sys);
    EXPECT_EQ(s.Delay, c.delay) << c.ini;
    EXPECT_EQ(s.Cursor, c.cursor) << c.ini;
    EXPECT_EQ(s.LastRegionHotKey, c.written) << c.ini;
    EXPECT_NE(profile.files[kIni].find("Delay=" + std::to_string(c.delay) + "\r\n"),
              std::string::npos);
  }
}

TEST_F(SettingsWindowTest, OkRegistersTheLastRegionsShortcut) {
  hotKeys.RegisterAll(0xC058);
  controls.hotKey = 0xC058;
  controls.lastKey = 0xC04C;  // Ctrl+Alt+L
  SaveSettings(controls, services, registerHotKeys);
  EXPECT_TRUE(hotKeyService.registered[hotKeys.Id(platform::CaptureKind::LastRegion)] ==
              (test::FakeHotKeyService::Registration{0x4003, 0x4C}));
  controls.lastKey = 0;  // none: given back
  SaveSettings(controls, services, registerHotKeys);
  EXPECT_EQ(hotKeyService.registered.count(hotKeys.Id(platform::CaptureKind::LastRegion)), 0u);
}

TEST_F(SettingsWindowTest, OkRegistersTheNewShortcut) {
  hotKeys.RegisterAll(0xC058);
  controls.hotKey = 0x6070;  // Shift+Ctrl+F1
  SaveSettings(controls, services, registerHotKeys);
  // 0x4006 is MOD_NOREPEAT (0x4000) with MOD_CONTROL (2) and MOD_SHIFT (4); 0x70 is F1.
  EXPECT_TRUE(hotKeyService.registered[hotKeys.Id(platform::CaptureKind::Region)] ==
              (test::FakeHotKeyService::Registration{0x4006, 0x70}));
  // Still three, so the new shortcut took the place of the old one and left no extra registration.
  EXPECT_EQ(hotKeyService.registered.size(), 3u);
}

TEST_F(SettingsWindowTest, RefusedWriteKeepsTheWindowAndTheHotKeys) {
  hotKeys.RegisterAll(0xC058);
  profile.refuseWrites = true;
  controls.hotKey = 0x6070;
  // The error comes before the hot keys are touched, so the old one stays: 0x4003 is Ctrl+Alt
  // without repeat, 0x58 is X. The new shortcut remains in the window for another try.
  EXPECT_THROW(SaveSettings(controls, services, registerHotKeys), std::runtime_error);
  EXPECT_TRUE(controls.visible);
  EXPECT_EQ(controls.hotKey, 0x6070);
  EXPECT_TRUE(hotKeyService.registered[hotKeys.Id(platform::CaptureKind::Region)] ==
              (test::FakeHotKeyService::Registration{0x4003, 0x58}));
  EXPECT_EQ(sys.trims, 0);
}

TEST_F(SettingsWindowTest, OpeningShowsWhetherThisProgramStartsAtLogin) {
  for (const bool on : {true, false}) {
    loginEntry.value = on ? LoginCommand(sys.programPath) : L"\"D:\\Other\\Capzelt.exe\"";
    // The other copy exists, so its entry is a live one, yet it must not tick the box for this
    // program. The round with true goes first, so the second also shows that the box is cleared.
    sys.files = {L"D:\\Other\\Capzelt.exe"};
    LoadSettings(controls, services);
    EXPECT_EQ(controls.startAtLogin, on);
  }
}

TEST_F(SettingsWindowTest, OkChangesTheLoginEntryFirst) {
  for (const bool on : {true, false}) {
    controls.startAtLogin = on;
    SaveSettings(controls, services, registerHotKeys);
    EXPECT_EQ(loginEntry.value.has_value(), on);
  }
  // Refused: the error, and nothing else of OK happens.
  hotKeys.RegisterAll(0xC058);
  // Drops the text stored by the two saves above; otherwise the check for an empty profile would
  // fail whatever the refused save did.
  profile.files.clear();
  loginEntry.refuse = true;
  controls = FakeControls{};
  controls.startAtLogin = true;
  controls.hotKey = 0x6070;
  try {
    SaveSettings(controls, services, registerHotKeys);
    FAIL() << "no error";
  } catch (const Failure& e) {
    EXPECT_EQ(e.kind(), Failure::kLoginEntryNotWritten);
  }
  EXPECT_TRUE(controls.visible);
  EXPECT_TRUE(profile.files.empty());
  EXPECT_TRUE(hotKeyService.registered[hotKeys.Id(platform::CaptureKind::Region)] ==
              (test::FakeHotKeyService::Registration{0x4003, 0x58}));
  // Both trims come from the loop; the refused save adds none.
  EXPECT_EQ(sys.trims, 2);
}

}  // namespace
}  // namespace capzelt
