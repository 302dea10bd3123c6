#pragma once
// What every capture test starts from: the program in a folder of its own, its settings asking
// for BMP pictures named by date, the fake clock's picture name, and the fake screen
// (64 x 48, pixel (x, y) = (x, y, x ^ y)) or one derived from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "capture/capture.h"
#include "fakes/bmp_file.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"
#include "fakes/temp_folder.h"

namespace capzelt::test {

template <class ScreenType = FakeScreen>
struct CaptureFixture : ::testing::Test {
  TempFolder temp;
  FakeProfile profile;
  FakeSystem sys;
  std::unique_ptr<platform::FileSystem> files = RealFileSystem();
  ScreenType screen;
  FakeNotifier notifier;
  FakeClipboard clipboard;
  FakeWindowList windowList;
  CaptureServices services{screen, notifier, {profile, sys, *files}, clipboard};

  CaptureFixture() {
    sys.programPath = test::Wide(temp.path() + "Capzelt.exe");
    profile.files[temp.path() + "Capzelt.ini"] = "[Save]\nPicFormat=1\n";
  }
  // Settings whose save folder cannot be made.
  void FailSaves() {
    profile.files[temp.path() + "Capzelt.ini"] = "[Save]\nSavePath=" + temp.path() + "a\\b\n";
  }
  void CopyToClipboard() { profile.files[temp.path() + "Capzelt.ini"] += "CopyToClipboard=1\n"; }
  BmpFile Saved() { return BmpFile(ReadAll(temp.path() + "2024-03-07_09-05-02.bmp")); }
  bool AnyFile() { return !std::filesystem::is_empty(Native(temp.path())); }
};

}  // namespace capzelt::test
