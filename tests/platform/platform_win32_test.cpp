// The Win32 implementations of the platform services, on a real (Wine or Windows) system.
#include "platform/win32/platform_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <shlobj.h>
#include "app/texts.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/text_win32.h"
#include "fakes/placed_system_win32.h"
#include "fakes/fake_text.h"
#include "fakes/temp_folder.h"
#include "platform/win32/shell_win32.h"
#include "settings/settings.h"

namespace capzelt {
namespace {

struct Win32SettingsTest : ::testing::Test {
  test::TempFolder temp;
  platform::Win32Profile profile;
  test::PlacedSystem sys;
  std::string ini;
  Win32SettingsTest() {
    sys.program = test::Wide(temp.path() + "Capzelt.exe");
    ini = temp.path() + "Capzelt.ini";
  }
};

TEST_F(Win32SettingsTest, ExecutablePathIsReported) {
  platform::Win32System real;
  const std::wstring path = real.ProgramPath();
  EXPECT_EQ(path.substr(path.size() - 17), L"capzelt_tests.exe");
  EXPECT_NE(FolderOf(path).find(L':'), std::wstring::npos);
}

TEST_F(Win32SettingsTest, RoundTripThroughTheIniFile) {
  Settings s = ReadSettings(profile, sys);
  EXPECT_EQ(s.SavePath, test::Wide(temp.path()));
  EXPECT_EQ(s.RectHotKey, "Ctrl+Alt+X");
  EXPECT_FALSE(std::filesystem::exists(test::Native(ini)));

  WriteSettings(profile, sys, {L"D:\\Pics", -1, 1, true, "Shift+F5"});
  EXPECT_EQ(test::ReadAll(ini),
            "[Save]\r\nSavePath=D:\\Pics\r\nPicFormat=-1\r\nNameFormat=1\r\nCopyToClipboard=1\r\n"
            "[HotKey]\r\nRectHotKey=Shift+F5\r\nLastRegionHotKey=\r\n[Capture]\r\nMonitors=0\r\n"
            "Delay=0\r\nCursor=0\r\n[Notify]\r\nSaved=0\r\n"
            "[Region]\r\nMagnifier=1\r\nEdit=0\r\nPickWindow=0\r\n");
  s = ReadSettings(profile, sys);
  EXPECT_EQ(s.SavePath, L"D:\\Pics\\");
  EXPECT_EQ(s.PicFormat, -1);
  EXPECT_EQ(s.NameFormat, 1);
  EXPECT_EQ(s.RectHotKey, "Shift+F5");
  EXPECT_TRUE(s.CopyToClipboard);

  // A change made by another program is seen at the next read.
  test::WriteAll(ini, "[save]\r\npicformat=$2\r\n[HOTKEY]\r\nRectHotKey=\r\n");
  s = ReadSettings(profile, sys);
  EXPECT_EQ(s.PicFormat, 2);
  EXPECT_EQ(s.RectHotKey, "");
}

TEST_F(Win32SettingsTest, LongValueIsCut) {
  test::WriteAll(ini, "[Save]\r\nSavePath=" + std::string(3000, 'p') + "\r\n");
  EXPECT_EQ(ReadSettings(profile, sys).SavePath, std::wstring(2047, L'p') + L"\\");
}

TEST_F(Win32SettingsTest, RefusedWriteIsReported) {
  // A folder in the file's place refuses every write (a read-only attribute does not stop a
  // test that runs as root under Wine).
  ASSERT_TRUE(CreateDirectoryA(ini.c_str(), nullptr));
  try {
    WriteSettings(profile, sys, {L"D:\\New", 0, 0, false, "X"});
    FAIL() << "no error";
  } catch (const Failure& e) {
    EXPECT_EQ(texts::FailureText(e), L"Unable to write to " + test::Wide(ini));
  }
  EXPECT_TRUE(std::filesystem::is_empty(test::Native(ini)));
}

// Run with LC_ALL=zh_CN.UTF-8, where the ANSI code page is GBK.
TEST_F(Win32SettingsTest, Cp936TrailByteIsNoSeparator) {
  ASSERT_EQ(GetACP(), 936u);
  test::WriteAll(ini, "[Save]\r\nSavePath=D:\\\x95\x5C\r\n");  // D:\ followed by one character
  EXPECT_EQ(win32::AnsiFromWide(ReadSettings(profile, sys).SavePath), "D:\\\x95\x5C\\");
  test::WriteAll(ini, "[Save]\r\nSavePath=D:\\\xB2\xE2\xCA\xD4\\\r\n");
  EXPECT_EQ(win32::AnsiFromWide(ReadSettings(profile, sys).SavePath), "D:\\\xB2\xE2\xCA\xD4\\");
}

// A folder name GBK can hold keeps the file in GBK, byte for byte; one it cannot hold (Korean,
// and "ä", which must not become "a") turns the file into UTF-16 with every other line kept.
TEST_F(Win32SettingsTest, Cp936PathOutsideTheCodePageTurnsTheFileUnicode) {
  ASSERT_EQ(GetACP(), 936u);
  const std::string before = "; \xB2\xE2\r\n[Save]\r\nPicFormat=2\r\n[Other]\r\nKey=\xCA\xD4\r\n";
  test::WriteAll(ini, before);
  WrittenSettings w;
  w.SavePath = L"D:\\" + win32::WideFromAnsi("\xB2\xE2");
  WriteSettings(profile, sys, w);
  EXPECT_EQ(test::ReadAll(ini).find("; \xB2\xE2\r\n[Save]\r\nPicFormat=0\r\nSavePath=D:\\\xB2\xE2\r\n"), 0u);

  test::WriteAll(ini, before);
  w.SavePath = test::Wide("D:\\shots-한글-ä");
  WriteSettings(profile, sys, w);
  const std::string bytes = test::ReadAll(ini);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_EQ(text.find(L"; " + win32::WideFromAnsi("\xB2\xE2") + L"\r\n[Save]\r\n"), 0u);
  EXPECT_NE(text.find(L"SavePath=" + w.SavePath + L"\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"[Other]\r\nKey=" + win32::WideFromAnsi("\xCA\xD4") + L"\r\n"),
            std::wstring::npos);
  EXPECT_FALSE(std::filesystem::exists(test::Native(ini + ".new")));
  const Settings s = ReadSettings(profile, sys);
  EXPECT_EQ(s.SavePath, w.SavePath + L"\\");
  EXPECT_EQ(s.PicFormat, 0);
}

TEST(Win32System, ProgramPathAndFiles) {
  platform::Win32System sys;
  const std::wstring path = sys.ProgramPath();
  EXPECT_EQ(path.substr(path.size() - 17), L"capzelt_tests.exe");
  EXPECT_TRUE(sys.IsFile(path));
  EXPECT_FALSE(sys.IsFile(path.substr(0, path.rfind(L'\\'))));  // its folder
  EXPECT_FALSE(sys.IsFile(path + L".gone"));
}

// A key of its own below HKEY_CURRENT_USER, removed afterwards (the real Run key is the GUI
// test's, which has a Wine prefix of its own).
struct Win32RegistryTest : ::testing::Test {
  // The process id keeps runs at the same time apart. This member must stay above the value, whose
  // initializer uses it.
  const std::wstring key = L"Software\\Capzelt-test-" + std::to_wstring(GetCurrentProcessId());
  platform::Win32RegistryValue value{HKEY_CURRENT_USER, key, L"Capzelt"};
  // Runs even when an assertion ends the test early, so no key is left behind.
  ~Win32RegistryTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
};

TEST_F(Win32RegistryTest, WritesReadsAndRemovesTheValue) {
  EXPECT_EQ(value.Read(), std::nullopt);  // no key yet
  // Removing a value that is not there counts as success.
  EXPECT_TRUE(value.Remove());
  const std::wstring command = L"\"C:\\程序 (x86)\\Capzelt.exe\"";
  ASSERT_TRUE(value.Write(command));  // creates the key
  EXPECT_EQ(value.Read(), command);
  wchar_t stored[64] = L"";
  // On the call this is the buffer's size in bytes; afterwards it is the size of the stored data,
  // terminating null included. Reading through the system call keeps a mistake shared by Write and
  // Read from going unnoticed.
  DWORD bytes = sizeof stored, type = 0;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Capzelt", RRF_RT_ANY, &type, stored,
                         &bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_EQ(stored, command);
  EXPECT_EQ(bytes, (command.size() + 1) * sizeof(wchar_t));

  // A long text must come back whole, and an empty one must come back as an empty text, not as a
  // missing value.
  for (const std::wstring& text : {std::wstring(5000, L'x'), std::wstring()}) {
    ASSERT_TRUE(value.Write(text));
    EXPECT_EQ(value.Read(), text);
  }
  EXPECT_TRUE(value.Remove());
  EXPECT_EQ(value.Read(), std::nullopt);
  EXPECT_TRUE(value.Remove());

  // A value of another type holds no command.
  const DWORD number = 1;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Capzelt", REG_DWORD, &number,
                            sizeof number), ERROR_SUCCESS);
  EXPECT_EQ(value.Read(), std::nullopt);
}

TEST_F(Win32RegistryTest, RefusedWriteIsReported) {
  // A registry key name may have at most 255 characters, so one of 300 cannot be created.
  platform::Win32RegistryValue refused{HKEY_CURRENT_USER, key + L"\\" + std::wstring(300, L'k'),
                                       L"Capzelt"};
  EXPECT_FALSE(refused.Write(L"x"));
  EXPECT_EQ(refused.Read(), std::nullopt);
}

// A named event lives as long as a handle to it is open, which makes a release observable.
TEST(Win32Owner, PutGivesBackWhatWasHeldAndHoldsWhatTheCallFills) {
  const HANDLE process = GetCurrentProcess();
  const std::wstring name = L"Capzelt-owner-test-" + std::to_wstring(GetCurrentProcessId());
  const win32::FileHandle source(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  win32::FileHandle owner(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
  ASSERT_TRUE(source && owner);
  // Put must release the named event before the call stores the new handle. That was its only
  // handle, so the name is gone and opening it below fails.
  ASSERT_TRUE(DuplicateHandle(process, source.Get(), process, owner.Put(), 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  // Setting the source and seeing the signal through the owner proves that the owner now holds the
  // duplicate.
  SetEvent(source.Get());
  EXPECT_EQ(WaitForSingleObject(owner.Get(), 0), WAIT_OBJECT_0);
}

// The release calls report success in different ways: a nonzero BOOL, a zero error code, a null
// handle or a zero atom. Close turns each of them into true.
TEST(Win32Owner, CloseReportsWhatTheReleaseCallSays) {
  win32::FileHandle none;  // INVALID_HANDLE_VALUE
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.Close());
  win32::FileHandle bogus(reinterpret_cast<HANDLE>(intptr_t(0x7ffc)));  // a BOOL result
  EXPECT_FALSE(bogus.Close());
  // The owner is empty even after a failed release, so the same handle is not released again
  // later.
  EXPECT_FALSE(bogus);
  win32::RegistryKey key;  // an error code
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
  EXPECT_TRUE(key.Close());
  win32::GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, 16));  // the handle it could not free
  ASSERT_TRUE(memory);
  EXPECT_TRUE(memory.Close());
  win32::GlobalAtom atom(GlobalAddAtomW(L"Capzelt-owner-test"));  // the atom it could not delete
  ASSERT_TRUE(atom);
  EXPECT_TRUE(atom.Close());
  EXPECT_EQ(GlobalFindAtomW(L"Capzelt-owner-test"), 0);
}

TEST(Win32FileSystem, CreatesOnlyNewFilesAndListsOnlyFiles) {
  test::TempFolder temp;
  platform::Win32FileSystem files;
  const std::string dir = temp.path();
  auto W = [](const std::string& ascii) { return test::Wide(ascii); };
  platform::CreateResult r;

  auto f = files.CreateNew(W(dir + "Capzelt_1.png"), r);
  ASSERT_EQ(r, platform::CreateResult::Created);
  EXPECT_TRUE(f->Write("abc", 3));
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(files.CreateNew(W(dir + "CAPZELT_1.PNG"), r), nullptr);
  EXPECT_EQ(r, platform::CreateResult::Exists);
  EXPECT_EQ(test::ReadAll(dir + "Capzelt_1.png"), "abc");

  ASSERT_TRUE(files.CreateFolder(W(dir + "Capzelt_2.png")));
  EXPECT_TRUE(files.IsFolder(W(dir + "Capzelt_2.png")));
  EXPECT_FALSE(files.IsFolder(W(dir + "Capzelt_1.png")));
  EXPECT_EQ(files.CreateNew(W(dir + "Capzelt_2.png"), r), nullptr);
  EXPECT_EQ(r, platform::CreateResult::Exists);

  test::WriteAll(dir + "capzelt_3.png", "h");
  SetFileAttributesA((dir + "capzelt_3.png").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  test::WriteAll(dir + "Other.png", "o");
  std::vector<std::wstring> names = files.ListFiles(W(dir), L"Capzelt_");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Capzelt_1.png", L"capzelt_3.png"}));

  EXPECT_EQ(files.CreateNew(W(dir + "missing\\x.png"), r), nullptr);
  EXPECT_EQ(r, platform::CreateResult::Failed);
  EXPECT_FALSE(files.CreateFolder(W(dir + "missing\\deeper")));
  EXPECT_TRUE(files.Remove(W(dir + "Capzelt_1.png")));
  EXPECT_FALSE(std::filesystem::exists(test::Native(dir + "Capzelt_1.png")));
}

TEST(Win32FileSystem, FolderNamesOutsideTheCodePage) {
  test::TempFolder temp;
  platform::Win32FileSystem files;
  const std::wstring dir = test::Wide(temp.path() + "shots-한글-ä\\");
  ASSERT_TRUE(files.CreateFolder(dir));
  EXPECT_TRUE(files.IsFolder(dir));
  platform::CreateResult r;
  auto f = files.CreateNew(dir + L"Capzelt_1.png", r);
  ASSERT_EQ(r, platform::CreateResult::Created);
  EXPECT_TRUE(f->Write("abc", 3));
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(files.ListFiles(dir, L"capzelt_"), std::vector<std::wstring>{L"Capzelt_1.png"});
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(dir + L"Capzelt_1.png")), 3u);
}

// The folder browser's answer: the item list of a folder whose name the code page cannot hold
// comes back as its exact UTF-16 path.
TEST(Win32Shell, PathFromItemIdListKeepsEveryCharacter) {
  test::TempFolder temp;
  const std::wstring dir = test::Wide(temp.path() + "shots-한글-ä");
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  const win32::ComApartment com;
  const win32::ItemIdList item(ILCreateFromPathW(dir.c_str()));
  ASSERT_TRUE(item);
  EXPECT_EQ(win32::PathFromItemIdList(item.Get()), std::optional<std::wstring>(dir));
}

}  // namespace
}  // namespace capzelt
