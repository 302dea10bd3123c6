#include "capture/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "app/texts.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/temp_folder.h"

namespace capzelt {
namespace {

struct CaptureTest : ::testing::Test {
  test::TempFolder temp;
  test::FakeProfile profile;
  test::FakeSystem sys;
  std::unique_ptr<platform::FileSystem> files = test::RealFileSystem();
  test::FakeScreen screen;
  test::FakeNotifier notifier;
  CaptureServices services{screen, notifier, {profile, sys, *files}};

  CaptureTest() {
    sys.modulePath = temp.path() + "Capzelt.exe";
    profile.files[temp.path() + "Capzelt.ini"] = "[Save]\nPicFormat=1\n";
  }
};

TEST_F(CaptureTest, FullScreenSavesThePrimaryScreen) {
  CaptureFullScreen(services);
  const std::string bmp = test::ReadAll(temp.path() + "2024-03-07_09-05-02.bmp");
  ASSERT_EQ(bmp.size(), 54u + 64 * 48 * 4);
  int32_t w, h;
  std::memcpy(&w, bmp.data() + 18, 4);
  std::memcpy(&h, bmp.data() + 22, 4);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  // Rows are stored bottom-up: pixel (5, 7) of the screen sits in stored row 48 - 1 - 7.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bmp.data()) + 54 + (40 * 64 + 5) * 4;
  EXPECT_EQ(p[0], 5 ^ 7);
  EXPECT_EQ(p[1], 7);
  EXPECT_EQ(p[2], 5);
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(sys.trims, 1);
}

TEST_F(CaptureTest, FailedSaveShowsTheBalloon) {
  profile.files[temp.path() + "Capzelt.ini"] = "[Save]\nSavePath=" + temp.path() + "a\\b\n";
  CaptureFullScreen(services);
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kFullScreenSaveFailed});
  EXPECT_EQ(sys.trims, 1);
  EXPECT_FALSE(std::filesystem::exists(test::Native(temp.path() + "a")));
}

TEST_F(CaptureTest, RefusedGrabReachesTheErrorReport) {
  screen.refuse = true;
  EXPECT_THROW(CaptureFullScreen(services), std::runtime_error);
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(sys.trims, 0);
}

}  // namespace
}  // namespace capzelt
