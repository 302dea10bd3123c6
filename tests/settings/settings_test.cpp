/*
 * Checks how settings text becomes typed values and how values are written back. An in-memory
 * profile keyed by file path takes the place of the INI file, and a fake system supplies the
 * program's path and the kind of code page. Tests set the text, read it through ReadSettings or
 * the separate readers for the keyboard hook, monitors and magnifier, and compare; the write tests
 * also compare the stored text byte for byte.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "app/texts.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"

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
  EXPECT_EQ(s.SavePath, "C:\\Apps\\Capzelt\\");
  EXPECT_EQ(s.PicFormat, 0);
  EXPECT_EQ(s.NameFormat, 0);
  EXPECT_EQ(s.RectHotKey, "Ctrl+Alt+X");
  EXPECT_TRUE(profile.files.empty());
  EXPECT_EQ(profile.writes, 0);
  EXPECT_GE(profile.flushes, 1);
}

TEST_F(SettingsTest, NormalisesValues) {
  // PicFormat falls back to 0 above 2, but negative values are kept. NameFormat 7 and -3 both
  // become 1, while "zero" is no number and gives the default 0. An empty RectHotKey stays empty;
  // only a missing one gives Ctrl+Alt+X. Section and key names match in either letter case.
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
    EXPECT_EQ(s.SavePath, c.path) << c.ini;
    EXPECT_EQ(s.PicFormat, c.pic) << c.ini;
    EXPECT_EQ(s.NameFormat, c.name) << c.ini;
    EXPECT_EQ(s.RectHotKey, c.hotkey) << c.ini;
  }
}

TEST_F(SettingsTest, TheTwoSwitchesAndTheirDefaults) {
  // The defaults differ, so unreadable text such as "yes" or "no" leaves copying off and the hook
  // on. A number other than zero, such as 2, switches on.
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
    EXPECT_EQ(ReadKeyboardHook(profile, sys), c.keyboardHook) << c.ini;
  }
  EXPECT_EQ(profile.writes, 0);
}

TEST_F(SettingsTest, MonitorsSavedNoticeAndMagnifier) {
  using M = MonitorChoice;
  // Unknown monitor numbers go to Primary, not to the nearest choice: 3 does not become All.
  const struct {
    const char* ini;
    M monitors;
    bool saved, magnifier;
  } cases[] = {
      {"", M::Primary, false, true},
      {"[Capture]\nMonitors=1\n[Notify]\nSaved=1\n[Region]\nMagnifier=0\n", M::UnderPointer, true,
       false},
      {"[Capture]\nMonitors=2\n[Notify]\nSaved=-3\n[Region]\nMagnifier=7\n", M::All, true, true},
      {"[Capture]\nMonitors=$2\n[Notify]\nSaved=0\n[Region]\nMagnifier=0x0\n", M::All, false, false},
      {"[Capture]\nMonitors=3\n[Notify]\nSaved=yes\n[Region]\nMagnifier=no\n", M::Primary, false,
       true},
      {"[Capture]\nMonitors=-1\n[Notify]\nSaved=\n[Region]\nMagnifier=\n", M::Primary, false, true},
      {"[Capture]\nMonitors= 1\n", M::UnderPointer, false, true},
      {"[Capture]\nMonitors=1x\n", M::Primary, false, true},
  };
  for (const auto& c : cases) {
    SetIni(c.ini);
    EXPECT_EQ(ReadMonitorChoice(profile, sys), c.monitors) << c.ini;
    EXPECT_EQ(Read().NotifySaved, c.saved) << c.ini;
    EXPECT_EQ(ReadMagnifier(profile, sys), c.magnifier) << c.ini;
  }
  EXPECT_EQ(profile.writes, 0);
}

TEST_F(SettingsTest, TrailByteBackslashIsNoSeparator) {
  // 0x95 0x5C is one GBK character whose second byte is "\".
  const std::string dbcsEnd = "D:\\\x95\x5C";
  sys.doubleByte = true;
  SetIni("[Save]\nSavePath=" + dbcsEnd + "\n");
  EXPECT_EQ(Read().SavePath, dbcsEnd + "\\");
  SetIni("[Save]\nSavePath=D:\\\x95\x5C\\\n");
  EXPECT_EQ(Read().SavePath, "D:\\\x95\x5C\\");
  // Half a character at the end (here left by the 2047-byte cut) is dropped, not completed by
  // the separator.
  SetIni("[Save]\nSavePath=D:\\x\x81\n");
  EXPECT_EQ(Read().SavePath, "D:\\x\\");
  // The 2046 letters and 0x81 fill the 2047 bytes that are kept, so the backslash after them is
  // cut off. The lone lead byte is then dropped and a separator added.
  SetIni("[Save]\nSavePath=" + std::string(2046, 'a') + "\x81\\\n");
  EXPECT_EQ(Read().SavePath, std::string(2046, 'a') + "\\");
  sys.doubleByte = false;  // the same bytes on a single-byte code page end in a separator
  SetIni("[Save]\nSavePath=" + dbcsEnd + "\n");
  EXPECT_EQ(Read().SavePath, dbcsEnd);
}

TEST_F(SettingsTest, ExecutableFolderRespectsDoubleByteNames) {
  sys.doubleByte = true;
  // The literal is split because "C" and "a" would otherwise be read as more hex digits of \x5C.
  // The last true separator is the one after "C:", so the byte pair belongs to the file name.
  sys.modulePath = "C:\\\x95\x5C" "Capzelt.exe";  // the folder name ends in a trail byte 0x5C
  EXPECT_EQ(FolderOf(sys.modulePath, sys), "C:\\");
  EXPECT_EQ(SettingsFilePath(sys), "C:\\Capzelt.ini");
  EXPECT_EQ(FolderOf("D:Capzelt.exe", sys), "D:");
}

TEST_F(SettingsTest, WritesUnchangedInOrder) {
  // Values are matched to fields by position, so a field inserted in the middle shifts those after
  // it. The path is stored without a closing backslash; reading adds it.
  WriteSettings(profile, sys, {"D:\\Pics", -1, 1, true, "Ctrl+Alt+Q", 2, true, false});
  EXPECT_EQ(profile.files[kIni],
            "[Save]\r\nSavePath=D:\\Pics\r\nPicFormat=-1\r\nNameFormat=1\r\nCopyToClipboard=1\r\n"
            "[HotKey]\r\nRectHotKey=Ctrl+Alt+Q\r\n[Capture]\r\nMonitors=2\r\n[Notify]\r\nSaved=1\r\n"
            "[Region]\r\nMagnifier=0\r\n");
  EXPECT_TRUE(Read().CopyToClipboard);
  EXPECT_TRUE(Read().NotifySaved);
  EXPECT_EQ(ReadMonitorChoice(profile, sys), MonitorChoice::All);
  EXPECT_FALSE(ReadMagnifier(profile, sys));
  EXPECT_GE(profile.flushes, 1);
  EXPECT_EQ(Read().SavePath, "D:\\Pics\\");

  WriteSettings(profile, sys, {"", 2, 0, false, "", 1, false, true});
  const Settings s = Read();
  EXPECT_EQ(s.SavePath, "C:\\Apps\\Capzelt\\");
  EXPECT_EQ(s.PicFormat, 2);
  EXPECT_EQ(s.NameFormat, 0);
  EXPECT_EQ(s.RectHotKey, "");
  EXPECT_FALSE(s.CopyToClipboard);
  EXPECT_FALSE(s.NotifySaved);
  EXPECT_EQ(ReadMonitorChoice(profile, sys), MonitorChoice::UnderPointer);
  EXPECT_TRUE(ReadMagnifier(profile, sys));
}

TEST_F(SettingsTest, RefusedWriteStopsAtThatKey) {
  // Counted from 0: SavePath is write 0, PicFormat 1 and NameFormat 2. The two keys already
  // written stay; nothing is rolled back.
  profile.refuseFromWrite = 2;  // NameFormat
  try {
    WriteSettings(profile, sys, {"D:\\Pics", 1, 1, false, "X"});
    FAIL() << "no error";
  } catch (const Failure& e) {
    EXPECT_EQ(texts::FailureText(e), "Unable to write to C:\\Apps\\Capzelt\\Capzelt.ini");
  }
  EXPECT_EQ(profile.files[kIni], "[Save]\r\nSavePath=D:\\Pics\r\nPicFormat=1\r\n");
}

}  // namespace
}  // namespace capzelt
