#include "settings/settings.h"

#include <gtest/gtest.h>

#include "app/texts.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"

namespace capzelt {
namespace {

// Has to equal the path SettingsFilePath builds from the fake system's default program path, or
// the text set here would never be read.
const char kIni[] = "C:\\Apps\\Capzelt\\Capzelt.ini";

TEST(IniInteger, ReadsTheStoredForms) {
  // No valid case yields 99, so it marks a rejected text. Leading spaces, a sign and a hex prefix
  // ($, x or 0x) are accepted in that order; a tab, a trailing space or a space after the sign is
  // not. Hex is taken as 32 bits, so $FFFFFFFF is -1, while decimal must fit the signed range.
  // "X1f" gives 1*16 + 15 = 31. Leading zeros do no harm: $000000001 is 1, but $100000000 is too
  // big.
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"2", 2}, {"3", 3}, {"-1", -1}, {"+2", 2}, {"  2", 2}, {"  -7", -7},
      {"0x2", 2}, {"0X2", 2}, {"$2", 2}, {"x2", 2}, {"X1f", 31}, {"-$10", -16}, {" 0x10", 16},
      {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN}, {"$000000001", 1}, {"0x7fffffff", INT32_MAX},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"0002", 2},
      // everything below falls back to the default
      {"2147483648", 99}, {"-2147483649", 99}, {"99999999999999999999", 99},
      {"$100000000", 99}, {"2a", 99}, {"two", 99}, {"", 99}, {"   ", 99}, {"-", 99},
      {"+", 99}, {"$", 99}, {"0x", 99}, {"x", 99}, {"2 ", 99}, {"1.5", 99}, {"- 1", 99},
      {"$G", 99}, {"--1", 99}, {"\t2", 99},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIniInteger(c.text, 99), c.expected) << c.text;
}

struct SettingsTest : ::testing::Test {
  test::FakeProfile profile;
  test::FakeSystem sys;
  Settings Read() { return ReadSettings(profile, sys); }
  void SetIni(const std::string& text) { profile.files[kIni] = text; }
};

TEST_F(SettingsTest, MissingFileGivesDefaultsAndCreatesNothing) {
  const Settings s = Read();
  EXPECT_EQ(s.SavePath, L"C:\\Apps\\Capzelt\\");
  EXPECT_EQ(s.PicFormat, 0);
  EXPECT_EQ(s.NameFormat, 0);
  EXPECT_EQ(s.RectHotKey, "Ctrl+Alt+X");
  EXPECT_TRUE(profile.files.empty());
  EXPECT_EQ(profile.writes, 0);
  EXPECT_GE(profile.flushes, 1);
}

TEST_F(SettingsTest, NormalisesValues) {
  const struct {
    const char* ini;
    const char* path;
    int32_t pic, name;
    const char* hotkey;
  } cases[] = {
      {"[Save]\nSavePath=D:\\Pics\nPicFormat=2\nNameFormat=1\n[HotKey]\nRectHotKey=Shift+F5\n",
       "D:\\Pics\\", 2, 1, "Shift+F5"},
      {"[Save]\nSavePath=D:\\\nPicFormat=3\nNameFormat=7\n", "D:\\", 0, 1, "Ctrl+Alt+X"},
      {"[Save]\nSavePath=\nPicFormat=99\nNameFormat=-3\n[HotKey]\nRectHotKey=\n",
       "C:\\Apps\\Capzelt\\", 0, 1, ""},
      {"[save]\nsavepath=rel/dir\npicformat=-1\nnameformat=zero\n", "rel/dir\\", -1, 0,
       "Ctrl+Alt+X"},
      {"[Save]\nPicFormat=$80000000\nNameFormat=0\n", "C:\\Apps\\Capzelt\\", INT32_MIN, 0,
       "Ctrl+Alt+X"},
      {"[Save]\nPicFormat=2147483648\nNameFormat=0x1\n", "C:\\Apps\\Capzelt\\", 0, 1,
       "Ctrl+Alt+X"},
  };
  for (const auto& c : cases) {
    SetIni(c.ini);
    const Settings s = Read();
    EXPECT_EQ(s.SavePath, test::Wide(c.path)) << c.ini;
    EXPECT_EQ(s.PicFormat, c.pic) << c.ini;
    EXPECT_EQ(s.NameFormat, c.name) << c.ini;
    EXPECT_EQ(s.RectHotKey, c.hotkey) << c.ini;
  }
}

TEST_F(SettingsTest, TheTwoSwitchesAndTheirDefaults) {
  const struct {
    const char* ini;
    bool copyToClipboard, keyboardHook;
  } cases[] = {
      {"", false, true},
      {"[Save]\nCopyToClipboard=1\n[HotKey]\nKeyboardHook=0\n", true, false},
      {"[Save]\nCopyToClipboard=0\n[HotKey]\nKeyboardHook=1\n", false, true},
      {"[Save]\nCopyToClipboard=yes\n[HotKey]\nKeyboardHook=no\n", false, true},
      {"[save]\ncopytoclipboard=2\n[hotkey]\nkeyboardhook=0x0\n", true, false},
      {"[Save]\nCopyToClipboard=\n[HotKey]\nKeyboardHook=\n", false, true},
  };
  for (const auto& c : cases) {
    SetIni(c.ini);
    EXPECT_EQ(Read().CopyToClipboard, c.copyToClipboard) << c.ini;
    EXPECT_EQ(Read().KeyboardHook, c.keyboardHook) << c.ini;
  }
  EXPECT_EQ(profile.writes, 0);
}

TEST_F(SettingsTest, MonitorsSavedNoticeMagnifierAndEdit) {
  using M = MonitorChoice;
  const struct {
    const char* ini;
    M monitors;
    bool saved, magnifier, edit, pick = false;
  } cases[] = {
      {"", M::Primary, false, true, false},
      {"[Capture]\nMonitors=1\n[Notify]\nSaved=1\n[Region]\nMagnifier=0\nEdit=1\n", M::UnderPointer,
       true, false, true},
      {"[Capture]\nMonitors=2\n[Notify]\nSaved=-3\n[Region]\nMagnifier=7\nEdit=-3\nPickWindow=-3\n",
       M::All, true, true, true, true},
      {"[Capture]\nMonitors=$2\n[Notify]\nSaved=0\n[Region]\nMagnifier=0x0\nEdit=0x0\nPickWindow=0x0\n",
       M::All,
       false, false, false},
      {"[Capture]\nMonitors=3\n[Notify]\nSaved=yes\n[Region]\nMagnifier=no\nEdit=yes\nPickWindow=on\n",
       M::Primary,
       false, true, false},
      {"[Capture]\nMonitors=-1\n[Notify]\nSaved=\n[Region]\nMagnifier=\nEdit=\n", M::Primary, false,
       true, false},
      {"[Capture]\nMonitors= 1\n", M::UnderPointer, false, true, false},
      {"[Capture]\nMonitors=1x\n", M::Primary, false, true, false},
  };
  for (const auto& c : cases) {
    SetIni(c.ini);
    const Settings s = Read();
    EXPECT_EQ(s.Monitors, c.monitors) << c.ini;
    EXPECT_EQ(s.NotifySaved, c.saved) << c.ini;
    EXPECT_EQ(s.Magnifier, c.magnifier) << c.ini;
    EXPECT_EQ(s.Edit, c.edit) << c.ini;
    EXPECT_EQ(s.PickWindow, c.pick) << c.ini;
  }
  EXPECT_EQ(profile.writes, 0);
}

TEST_F(SettingsTest, DelayCursorAndTheLastRegionsShortcut) {
  const struct {
    const char* ini;
    int delay;
    bool cursor;
    const char* lastKey;
  } cases[] = {
      {"", 0, false, ""},
      {"[Capture]\nDelay=3\nCursor=1\n[HotKey]\nLastRegionHotKey=Ctrl+Alt+L\n", 3, true,
       "Ctrl+Alt+L"},
      {"[Capture]\nDelay=30\nCursor=-1\n", 30, true, ""},
      {"[Capture]\nDelay=7\nCursor=0\n", 7, false, ""},
      {"[Capture]\nDelay=$A\n", 10, false, ""},
      {"[Capture]\nDelay=31\nCursor=yes\n", 0, false, ""},
      {"[Capture]\nDelay=-1\n", 0, false, ""},
      {"[Capture]\nDelay=5s\n", 0, false, ""},
      {"[Capture]\nDelay=0x7FFFFFFF\n", 0, false, ""},
  };
  for (const auto& c : cases) {
    SetIni(c.ini);
    const Settings s = Read();
    EXPECT_EQ(s.Delay, c.delay) << c.ini;
    EXPECT_EQ(s.Cursor, c.cursor) << c.ini;
    EXPECT_EQ(s.LastRegionHotKey, c.lastKey) << c.ini;
  }
}

TEST_F(SettingsTest, RegionEditAndPickWindowAreOffUnlessANonZeroNumber) {
  const struct {
    const char* ini;
    bool edit, pickWindow;
  } cases[] = {
      {"", false, false},
      {"[Region]\nEdit=1\nPickWindow=-2\n", true, true},
      {"[Region]\nEdit=0\nPickWindow=$0\n", false, false},
      {"[Region]\nEdit=on\nPickWindow=1x\n", false, false},
      {"[region]\nedit=0x10\n", true, false},
  };
  for (const auto& c : cases) {
    SetIni(c.ini);
    const Settings s = ReadSettings(profile, sys, kRegionKeys);
    EXPECT_EQ(s.Edit, c.edit) << c.ini;
    EXPECT_EQ(s.PickWindow, c.pickWindow) << c.ini;
  }
  // A read of other keys leaves them alone.
  SetIni("[Region]\nEdit=1\nPickWindow=1\n");
  profile.reads.clear();
  const Settings s = ReadSettings(profile, sys, kSaveKeys);
  EXPECT_FALSE(s.Edit);
  EXPECT_EQ(profile.reads.count("Region/Edit"), 0u);
}

TEST_F(SettingsTest, TrailByteBackslashIsNoSeparator) {
  // 0x95 0x5C is one GBK character whose second byte is "\"; the profile hands it over as one
  // UTF-16 character, so the separator is appended.
  const std::wstring dbcsEnd = L"D:\\" + std::wstring(1, wchar_t(0x955C));
  profile.doubleByte = true;
  SetIni("[Save]\nSavePath=D:\\\x95\x5C\n");
  EXPECT_EQ(Read().SavePath, dbcsEnd + L"\\");
  SetIni("[Save]\nSavePath=D:\\\x95\x5C\\\n");
  EXPECT_EQ(Read().SavePath, dbcsEnd + L"\\");
  // Half a character at the end (here left by the 2047-byte cut) is dropped, not completed by
  // the separator.
  SetIni("[Save]\nSavePath=D:\\x\x81\n");
  EXPECT_EQ(Read().SavePath, L"D:\\x\\");
  SetIni("[Save]\nSavePath=" + std::string(2046, 'a') + "\x81\\\n");
  EXPECT_EQ(Read().SavePath, std::wstring(2046, L'a') + L"\\");
  profile.doubleByte = false;  // the same bytes on a single-byte code page end in a separator
  SetIni("[Save]\nSavePath=D:\\\x95\x5C\n");
  EXPECT_EQ(Read().SavePath, std::wstring(L"D:\\") + wchar_t(0x95) + L"\\");
}

TEST_F(SettingsTest, ExecutableFolder) {
  const struct {
    std::wstring program, folder;
  } cases[] = {
      {L"C:\\Capzelt.exe", L"C:\\"},
      {L"D:Capzelt.exe", L"D:"},
      {test::Wide("C:\\shots-한글-ä\\Capzelt.exe"), test::Wide("C:\\shots-한글-ä\\")},
      {L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\Capzelt.exe",
       L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\"},
  };
  for (const auto& c : cases) {
    sys.programPath = c.program;
    EXPECT_EQ(FolderOf(c.program), c.folder);
    EXPECT_EQ(SettingsFilePath(sys), c.folder + L"Capzelt.ini");
    EXPECT_EQ(Read().SavePath, c.folder);
  }
}

TEST_F(SettingsTest, PathOutsideTheCodePageTurnsTheFileUnicode) {
  const std::string ini = "; mine\r\n[Save]\r\nPicFormat=2\r\n[Other]\r\nKey=\xE4\r\n";
  SetIni(ini);
  WrittenSettings w;
  w.SavePath = L"D:\\Pics\\\xE4";  // "ä" is in the fake code page: the file stays as it is
  WriteSettings(profile, sys, w);
  EXPECT_TRUE(profile.unicodeFiles.empty());
  EXPECT_EQ(profile.files[kIni].find("; mine\r\n[Save]\r\nPicFormat=0\r\nSavePath=D:\\Pics\\\xE4\r\n"), 0u);
  EXPECT_EQ(Read().SavePath, L"D:\\Pics\\\xE4\\");

  SetIni(ini);
  w.SavePath = test::Wide("D:\\shots-한글-ä");
  WriteSettings(profile, sys, w);
  EXPECT_EQ(profile.unicodeFiles.count(kIni), 1u);
  EXPECT_EQ(profile.files[kIni].find("; mine\r\n[Save]\r\nPicFormat=0\r\nSavePath=D:\\shots-한글-ä\r\n"),
            0u);
  EXPECT_NE(profile.files[kIni].find("[Other]\r\nKey=ä\r\n"), std::string::npos);
  EXPECT_EQ(Read().SavePath, test::Wide("D:\\shots-한글-ä\\"));
  EXPECT_EQ(Read().PicFormat, 0);
}

TEST_F(SettingsTest, WritesUnchangedInOrder) {
  WriteSettings(profile, sys, {L"D:\\Pics", -1, 1, true, "Ctrl+Alt+Q", 2, true, false, true, true,
                              7, true, "Ctrl+Alt+L"});
  EXPECT_EQ(profile.files[kIni],
            "[Save]\r\nSavePath=D:\\Pics\r\nPicFormat=-1\r\nNameFormat=1\r\nCopyToClipboard=1\r\n"
            "[HotKey]\r\nRectHotKey=Ctrl+Alt+Q\r\nLastRegionHotKey=Ctrl+Alt+L\r\n"
            "[Capture]\r\nMonitors=2\r\nDelay=7\r\nCursor=1\r\n[Notify]\r\nSaved=1\r\n"
            "[Region]\r\nMagnifier=0\r\nEdit=1\r\nPickWindow=1\r\n");
  EXPECT_EQ(Read().Delay, 7);
  EXPECT_TRUE(Read().Cursor);
  EXPECT_EQ(Read().LastRegionHotKey, "Ctrl+Alt+L");
  EXPECT_TRUE(Read().Edit);
  EXPECT_TRUE(Read().PickWindow);
  EXPECT_TRUE(Read().CopyToClipboard);
  EXPECT_TRUE(Read().NotifySaved);
  EXPECT_EQ(Read().Monitors, MonitorChoice::All);
  EXPECT_FALSE(Read().Magnifier);
  EXPECT_GE(profile.flushes, 1);
  EXPECT_EQ(Read().SavePath, L"D:\\Pics\\");

  WriteSettings(profile, sys, {L"", 2, 0, false, "", 1, false, true});
  const Settings s = Read();
  EXPECT_EQ(s.SavePath, L"C:\\Apps\\Capzelt\\");
  EXPECT_EQ(s.PicFormat, 2);
  EXPECT_EQ(s.NameFormat, 0);
  EXPECT_EQ(s.RectHotKey, "");
  EXPECT_FALSE(s.CopyToClipboard);
  EXPECT_FALSE(s.NotifySaved);
  EXPECT_EQ(s.Monitors, MonitorChoice::UnderPointer);
  EXPECT_TRUE(s.Magnifier);
  EXPECT_FALSE(s.Edit);
  EXPECT_FALSE(s.PickWindow);
}

TEST_F(SettingsTest, RefusedWriteStopsAtThatKey) {
  profile.refuseFromWrite = 2;  // NameFormat
  try {
    WriteSettings(profile, sys, {L"D:\\Pics", 1, 1, false, "X"});
    FAIL() << "no error";
  } catch (const Failure& e) {
    EXPECT_EQ(texts::FailureText(e), L"Unable to write to C:\\Apps\\Capzelt\\Capzelt.ini");
  }
  EXPECT_EQ(profile.files[kIni], "[Save]\r\nSavePath=D:\\Pics\r\nPicFormat=1\r\n");
}

}  // namespace
}  // namespace capzelt
