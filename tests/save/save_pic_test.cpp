/*
 * Saves pictures into a real temporary folder under a fake profile, clock and program path, then
 * checks which files appear, how they begin and what a failed save leaves behind. Tests put
 * settings text into the shared profile through Configure, and Save reads it afresh on each call,
 * so Configure must come before the save it is meant for. Files from one save stay for the next
 * within a test, and the numbering checks depend on that. The last test calls NextSequenceNumber
 * directly with lists of names.
 */
#include "save/save_pic.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <set>

#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"
#include "fakes/temp_folder.h"

namespace capzelt {
namespace {

namespace fs = std::filesystem;
using test::Native;

// Passes everything through, but files it creates stop accepting data after `failAfter` bytes.
class FailingFileSystem : public platform::FileSystem {
 public:
  explicit FailingFileSystem(platform::FileSystem& real) : real_(real) {}
  // Copied into each file as it is created, so every file gets the full allowance and a later
  // change does not reach files already open.
  size_t failAfter = 100;

  bool IsFolder(const std::wstring& p) override { return real_.IsFolder(p); }
  bool CreateFolder(const std::wstring& p) override { return real_.CreateFolder(p); }
  std::vector<std::wstring> ListFiles(const std::wstring& f, const std::wstring& p) override {
    return real_.ListFiles(f, p);
  }
  bool Remove(const std::wstring& p) override { return real_.Remove(p); }
  std::unique_ptr<platform::OutputFile> CreateNew(const std::wstring& p,
                                                  platform::CreateResult& r) override {
    struct Partial : platform::OutputFile {
      std::unique_ptr<platform::OutputFile> inner;
      size_t left;
      bool Write(const void* d, size_t n) override {
        // With 100 bytes left, a 60-byte write passes whole and leaves 40; the next 60-byte write
        // stores 40 and returns false. The failure thus comes with a partly filled file already on
        // disk.
        const size_t now = std::min(n, left);
        left -= now;
        return inner->Write(d, now) && now == n;
      }
      bool Close() override { return inner->Close(); }
    };
    auto f = real_.CreateNew(p, r);
    // A refused creation is handed back as it came, with the result the real file system put in r,
    // so callers see the true reason and Partial never wraps a null file.
    if (!f) return f;
    auto partial = std::make_unique<Partial>();
    partial->inner = std::move(f);
    partial->left = failAfter;
    return partial;
  }

 private:
  // Not owned: the wrapped file system must outlive this object.
  platform::FileSystem& real_;
};

struct SavePicTest : ::testing::Test {
  test::TempFolder temp;
  test::FakeProfile profile;
  test::FakeSystem sys;
  std::unique_ptr<platform::FileSystem> files = test::RealFileSystem();
  Bitmap picture{37, 11};

  // Placing the program in the temporary folder makes that folder the target whenever SavePath is
  // empty.
  SavePicTest() { sys.programPath = test::Wide(temp.path() + "Capzelt.exe"); }

  // Replaces the whole settings text, which lives only in the fake profile and so never shows up
  // in Names. Values are strings so that tests can pass out-of-range ones such as "7".
  void Configure(const std::string& path, const std::string& pic, const std::string& name) {
    profile.files[temp.path() + "Capzelt.ini"] =
        "[Save]\nSavePath=" + path + "\nPicFormat=" + pic + "\nNameFormat=" + name + "\n";
  }
  bool Save(const Bitmap& b) { return Save(b, *files); }
  bool Save(const Bitmap& b, platform::FileSystem& to) {
    return SavePicture(b, ReadSettings(profile, sys), {profile, sys, to});
  }
  bool Save() { return Save(picture); }

  // Names of the files and folders in `folder`, without the settings file.
  std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(Native(folder))) names.insert(e.path().filename().string());
    return names;
  }
  // Two bytes are enough to tell the three formats apart, whatever the extension claims.
  std::string Magic(const std::string& path) { return test::ReadAll(path).substr(0, 2); }
};

TEST_F(SavePicTest, DefaultsWriteADateNamedJpegBesideTheProgram) {
  ASSERT_TRUE(Save());
  EXPECT_EQ(Names(temp.path()), std::set<std::string>{"2024-03-07_09-05-02.jpg"});
  EXPECT_EQ(Magic(temp.path() + "2024-03-07_09-05-02.jpg"), "\xFF\xD8");
}

TEST_F(SavePicTest, FormatsAndExtensions) {
  const struct {
    const char* pic;
    const char* file;
    const char* magic;
  } cases[] = {
      {"0", "Capzelt_1.jpg", "\xFF\xD8"}, {"1", "Capzelt_1.bmp", "BM"},
      {"2", "Capzelt_1.png", "\x89P"},    {"-1", "Capzelt_2.jpg", "\xFF\xD8"},
      {"7", "Capzelt_3.jpg", "\xFF\xD8"},
  };
  // Earlier files stay in place, so the three JPEG rounds take numbers 1, 2 and 3 while BMP and
  // PNG each start at 1. Formats "-1" and "7" must fall back to JPEG.
  for (const auto& c : cases) {
    Configure("", c.pic, "-1");
    ASSERT_TRUE(Save()) << c.pic;
    EXPECT_EQ(Magic(temp.path() + c.file), c.magic) << c.pic;
  }
}

TEST_F(SavePicTest, SameSecondNeverOverwrites) {
  Configure("", "0", "0");
  test::WriteAll(temp.path() + "2024-03-07_09-05-02.jpg", "older picture");
  // The existing file is read-only, and the save must still succeed by taking another name.
  fs::permissions(Native(temp.path() + "2024-03-07_09-05-02.jpg"), fs::perms::owner_read);
  ASSERT_TRUE(Save());
  ASSERT_TRUE(Save());
  // The clock has not moved, but no PNG has this name yet, so no suffix is added.
  Configure("", "2", "0");
  ASSERT_TRUE(Save());
  EXPECT_EQ(Names(temp.path()),
            (std::set<std::string>{"2024-03-07_09-05-02.jpg", "2024-03-07_09-05-02_2.jpg",
                                   "2024-03-07_09-05-02_3.jpg", "2024-03-07_09-05-02.png"}));
  EXPECT_EQ(test::ReadAll(temp.path() + "2024-03-07_09-05-02.jpg"), "older picture");
}

TEST_F(SavePicTest, TellsThePathOfTheFileItWrote) {
  const std::string folder = temp.path() + "pics\\";
  const struct {
    const char* name;
    const char* want;
  } cases[] = {{"0", "2024-03-07_09-05-02.png"}, {"0", "2024-03-07_09-05-02_2.png"},
               {"1", "Capzelt_1.png"}};
  // The second round meets the first round's file and gets "_2"; the third switches to numbering,
  // which ignores date names and starts at 1.
  for (const auto& c : cases) {
    Configure(folder, "2", c.name);
    std::wstring path = L"unset";
    ASSERT_TRUE(SavePicture(picture, ReadSettings(profile, sys), {profile, sys, *files}, &path));
    EXPECT_EQ(test::Utf8(path), folder + c.want);
    EXPECT_EQ(Magic(test::Utf8(path)), "\x89P");
  }
  Configure(temp.path() + "a\\b\\", "2", "0");  // a folder that cannot be made
  std::wstring path = L"unset";
  EXPECT_FALSE(SavePicture(picture, ReadSettings(profile, sys), {profile, sys, *files}, &path));
  // A failed save must leave the caller's string as it was.
  EXPECT_EQ(path, L"unset");
}

TEST_F(SavePicTest, FolderNameOutsideAnyCodePage) {
  const std::string folder = temp.path() + "shots-한글-ä\\";  // UTF-8 here, UTF-16 in the program
  profile.unicodeFiles.insert(temp.path() + "Capzelt.ini");
  for (const char* name : {"0", "1"}) {
    Configure(folder, "1", name);
    ASSERT_TRUE(Save(picture)) << name;
  }
  for (const char* file : {"2024-03-07_09-05-02.bmp", "Capzelt_1.bmp"}) {
    std::string path = folder + file;
#ifndef _WIN32
    // Outside Windows a backslash is an ordinary character in a file name, so the path needs
    // slashes before the lookup.
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    EXPECT_TRUE(fs::exists(fs::u8path(path))) << file;
  }
}

TEST_F(SavePicTest, DateNameIsZeroFilled) {
  sys.now = {2031, 12, 31, 23, 0, 9};
  ASSERT_TRUE(Save());
  EXPECT_TRUE(fs::exists(Native(temp.path() + "2031-12-31_23-00-09.jpg")));
}

TEST_F(SavePicTest, SequenceFillsGapsPerExtension) {
  Configure("", "0", "1");
  for (const char* n : {"Capzelt_1.jpg", "CAPZELT_3.JPG", "Capzelt_4.jpg", "Capzelt_05.jpg",
                        "Capzelt_2.png", "Capzelt_x.jpg", "Capzelt_2.jpg.txt"})
    test::WriteAll(temp.path() + n, "x");
  fs::create_directory(Native(temp.path() + "sub"));
  // Numbers 1, 3 and 4 are taken, with case ignored, so this save gets 2 and the next gets 5. If
  // "05" counted as 5, the second would get 6.
  ASSERT_TRUE(Save());
  EXPECT_TRUE(fs::exists(Native(temp.path() + "Capzelt_2.jpg")));
  ASSERT_TRUE(Save());
  EXPECT_TRUE(fs::exists(Native(temp.path() + "Capzelt_5.jpg")));
  Configure("", "2", "1");
  ASSERT_TRUE(Save());
  EXPECT_TRUE(fs::exists(Native(temp.path() + "Capzelt_1.png")));
}

TEST_F(SavePicTest, SequenceNameTakenByAFolderFails) {
  Configure("", "1", "1");
  fs::create_directory(Native(temp.path() + "Capzelt_1.bmp"));
  // The save must fail here, not move on to number 2 or remove the folder.
  EXPECT_FALSE(Save());
  EXPECT_EQ(Names(temp.path()), std::set<std::string>{"Capzelt_1.bmp"});
}

TEST_F(SavePicTest, FolderRules) {
  // A missing last level is made; a missing parent or a file in the way fails with nothing made.
  Configure(temp.path() + "new", "1", "0");
  ASSERT_TRUE(Save());
  EXPECT_TRUE(fs::exists(Native(temp.path() + "new\\2024-03-07_09-05-02.bmp")));

  Configure(temp.path() + "a\\b", "1", "0");
  EXPECT_FALSE(Save());
  EXPECT_FALSE(fs::exists(Native(temp.path() + "a")));

  test::WriteAll(temp.path() + "file", "x");
  Configure(temp.path() + "file", "1", "0");
  EXPECT_FALSE(Save());
  EXPECT_EQ(test::ReadAll(temp.path() + "file"), "x");
}

TEST_F(SavePicTest, EmptyPictureWritesNothing) {
  for (const char* pic : {"0", "1", "2"}) {
    Configure("", pic, "1");
    EXPECT_FALSE(Save(Bitmap(0, 5))) << pic;
    EXPECT_FALSE(Save(Bitmap(5, 0))) << pic;
  }
  EXPECT_TRUE(Names(temp.path()).empty());
}

TEST_F(SavePicTest, FailedWriteLeavesNoFile) {
  FailingFileSystem failing(*files);
  // Large enough that even the compressed formats need more than the 100 bytes allowed.
  const Bitmap big(300, 200);
  for (const char* pic : {"0", "1", "2"}) {
    Configure("", pic, "1");
    EXPECT_FALSE(Save(big, failing)) << pic;
  }
  // Each failed save had already created a file, so an empty folder shows that it was deleted
  // again.
  EXPECT_TRUE(Names(temp.path()).empty());
  EXPECT_TRUE(Save(big));  // the next capture works
}

TEST(SequenceNumber, MatchesNamesExactly) {
  EXPECT_EQ(NextSequenceNumber({}, L".png"), 1u);
  EXPECT_EQ(NextSequenceNumber({L"capzelt_1.PNG", L"Capzelt_2.png", L"Capzelt_4.png"}, L".png"), 3u);
  // Only the exact spelling "Capzelt_1" takes number 1; a leading zero, a zero or a plus sign does
  // not.
  EXPECT_EQ(NextSequenceNumber({L"Capzelt_01.png", L"Capzelt_0.png", L"Capzelt_+1.png"}, L".png"), 1u);
  EXPECT_EQ(NextSequenceNumber({L"Capzelt_1.png", L"Capzelt_1.png.bak"}, L".png"), 2u);
  std::vector<std::wstring> many;
  // Listed from highest to lowest, so the result cannot rely on names arriving in order.
  for (int i = 10000; i >= 1; --i) many.push_back(test::Wide("Capzelt_" + std::to_string(i) + ".bmp"));
  EXPECT_EQ(NextSequenceNumber(many, L".bmp"), 10001u);
}

}  // namespace
}  // namespace capzelt
