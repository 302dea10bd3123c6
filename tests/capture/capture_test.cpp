/*
 * Runs full-screen, window and region captures against the fixture's fakes and checks what each
 * one leaves behind: the saved BMP, the pictures on the clipboard, the notices and balloons, and
 * the count of trims. Settings come from ini text held in the fake profile, so a test edits that
 * text before it captures. A failed save ends in a balloon, while a refused grab leaves as an
 * exception. MonitorsTest adds a second monitor to check which area a full-screen capture covers.
 */
#include "capture/capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/texts.h"
#include "capture/region_capture.h"
#include "platform/input.h"
#include "capture/window_capture.h"
#include "fakes/capture_fixture.h"
#include "fakes/fake_window_info.h"
#include "fakes/refused_allocation.h"
#include "fakes/scripted_overlay_window.h"

namespace capzelt {
namespace {

using CaptureTest = test::CaptureFixture<>;

TEST_F(CaptureTest, FullScreenSavesThePrimaryScreen) {
  CaptureFullScreen(services, {});
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  // 14 bytes of file header and 40 of info header, then 4 bytes a pixel without row padding: 54 +
  // 12288 = 12342.
  EXPECT_EQ(bmp.data.size(), 54u + 64 * 48 * 4);
  EXPECT_EQ(bmp.width, 64);
  EXPECT_EQ(bmp.height, 48);  // positive: rows stored bottom-up
  EXPECT_EQ(bmp.Pixel(5, 7), test::FakeScreenPixel(5, 7));
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(sys.trims, 1);
}

// The failure stays inside the capture: one balloon, no exception, and the trim still happens.
TEST_F(CaptureTest, FailedSaveShowsTheBalloon) {
  FailSaves();
  CaptureFullScreen(services, {});
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kFullScreenSaveFailed});
  EXPECT_EQ(sys.trims, 1);
  EXPECT_FALSE(std::filesystem::exists(test::Native(temp.path() + "a")));
}

// Three captures share one clipboard, so its count goes 0, 1, 2: not asked, asked, and asked with
// a failing save. The single balloon at the end belongs to the third.
TEST_F(CaptureTest, TheClipboardGetsThePictureWhenAskedEvenIfSavingFailed) {
  CaptureFullScreen(services, {});
  EXPECT_TRUE(clipboard.pictures.empty()) << "off unless the settings ask for it";

  CopyToClipboard();
  CaptureFullScreen(services, {});
  ASSERT_EQ(clipboard.pictures.size(), 1u);
  const Bitmap& copy = clipboard.pictures[0];
  ASSERT_EQ(copy.width, 64);
  ASSERT_EQ(copy.height, 48);
  const test::BmpFile bmp = Saved();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = copy.Row(y) + 4 * x;
      // Packed with the first byte highest, the order in which Pixel() answers: bytes 1, 2, 3 give
      // 0x010203.
      ASSERT_EQ(uint32_t(p[0] << 16 | p[1] << 8 | p[2]), bmp.Pixel(x, y)) << x << "," << y;
    }

  FailSaves();
  CopyToClipboard();
  CaptureFullScreen(services, {});
  EXPECT_EQ(clipboard.pictures.size(), 2u);
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kFullScreenSaveFailed});
}

// The settings file is read once per capture, for the clipboard and the save alike; a region's
// only once its overlay has closed, so that settings changed meanwhile count.
TEST_F(CaptureTest, EachCaptureReadsTheSettingsOnce) {
  CopyToClipboard();
  test::FakeWindowInfo windows;
  test::ScriptedOverlayWindow overlay;
  test::FakeTextPainter lettering;
  test::FakePins pins;
  test::FakeLongCaptureWindow longCapture;
  test::FakeTextReader reader;
  RegionChoices choices;
  // Not 0, so that a script that never ran fails the last check.
  int savePathReadsWhileOpen = -1;
  overlay.script = [&](RegionOverlay& o) {
    // The lookup itself enters the key with a count of 0; the read after the overlay has closed
    // raises it to the 1 that the checks below expect.
    savePathReadsWhileOpen = profile.reads["Save/SavePath"];
    o.MouseDown(RegionOverlay::Button::Left, 2, 2);
    o.MouseMove(9, 9);
    o.MouseUp(RegionOverlay::Button::Left, 9, 9);
  };
  const struct {
    const char* name;
    std::function<void()> capture;
  } captures[] = {
      {"full screen", [&] { CaptureFullScreen(services, {}); }},
      {"window", [&] { CaptureActiveWindow(services, windows, false); }},
      {"region", [&] {
         CaptureRegion({services, overlay, windowList, lettering, pins, longCapture, reader},
                       choices, {});
       }},
  };
  // By reference, because the element's address gives its place in the array.
  for (const auto& c : captures) {
    // Counts start afresh for each capture, whereas the clipboard keeps its pictures and so holds
    // 1, 2, then 3.
    profile.reads.clear();
    c.capture();
    EXPECT_EQ(clipboard.pictures.size(), size_t(&c - captures + 1)) << c.name;
    EXPECT_EQ(profile.reads["Save/SavePath"], 1) << c.name;
    EXPECT_EQ(profile.reads["Save/CopyToClipboard"], 1) << c.name;
    for (const auto& [key, count] : profile.reads) EXPECT_EQ(count, 1) << c.name << ": " << key;
  }
  EXPECT_EQ(savePathReadsWhileOpen, 0);
}

TEST_F(CaptureTest, TheSavedNoticeNamesTheFileWhenTheSettingsAskForIt) {
  const std::string ini = temp.path() + "Capzelt.ini";
  // A number other than zero turns the notice on, a negative one too; a missing section, 0 and a
  // word leave it off.
  const struct {
    const char* notify;
    bool shown;
  } cases[] = {{"", false}, {"[Notify]\nSaved=0\n", false}, {"[Notify]\nSaved=1\n", true},
               {"[Notify]\nSaved=-3\n", true}, {"[Notify]\nSaved=yes\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notify);
    notifier.saved.clear();
    // Each pass saves under the same name, so the file of the pass before must go, or Saved()
    // could be satisfied by it.
    std::filesystem::remove(test::Native(temp.path() + "2024-03-07_09-05-02.bmp"));
    profile.files[ini] = std::string("[Save]\nPicFormat=1\n") + c.notify;
    CaptureFullScreen(services, {});
    ASSERT_TRUE(Saved().valid);
    EXPECT_EQ(notifier.saved, c.shown ? std::vector<std::string>{temp.path() + "2024-03-07_09-05-02.bmp"}
                                      : std::vector<std::string>{});
  }
  // A failed save shows its error balloon, never the notice.
  FailSaves();
  profile.files[ini] += "[Notify]\nSaved=1\n";
  notifier.saved.clear();
  CaptureFullScreen(services, {});
  EXPECT_TRUE(notifier.saved.empty());
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kFullScreenSaveFailed});
}

TEST_F(CaptureTest, TheSavedNoticeComesBeforeTheClipboardSoThatItsFailureReplacesIt) {
  struct OrderedClipboard : platform::Clipboard {
    test::FakeNotifier* notifier;
    // Neither 0 nor 1, so a picture that never arrives is told apart from one that arrives too
    // early.
    size_t noticesBefore = 99;
    void PutPicture(const Bitmap&) override { noticesBefore = notifier->saved.size(); }
    void PutText(const std::string&) override {}
  } ordered;
  ordered.notifier = &notifier;
  // The first key is added without a section header, so it counts as a [Save] key only while the
  // fixture's settings end inside that section.
  profile.files[temp.path() + "Capzelt.ini"] += "CopyToClipboard=1\n[Notify]\nSaved=1\n";
  CaptureFullScreen({screen, notifier, services.save, ordered}, {});
  EXPECT_EQ(ordered.noticesBefore, 1u);
}

// Nothing was captured, so the exception passes through to the caller, with neither a balloon nor
// a trim on the way.
TEST_F(CaptureTest, RefusedGrabReachesTheErrorReport) {
  screen.refuse = true;
  EXPECT_THROW(CaptureFullScreen(services, {}), std::runtime_error);
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(sys.trims, 0);
}

// Two monitors: the primary (64 x 48) and one left of it, lower and shorter, so that the strips
// above and below the left one are shown by no monitor.
struct MonitorsTest : CaptureTest {
  MonitorsTest() { screen.monitors.push_back({{-30, 6, 0, 30}, {-30, 6, 0, 30}, 144, false}); }
  void Choose(const std::string& value) {
    profile.files[temp.path() + "Capzelt.ini"] += "[Capture]\nMonitors=" + value + "\n";
  }
};

TEST_F(MonitorsTest, PrintScreenCoversTheMonitorsTheSettingChooses) {
  // "1" takes the monitor under the pointer and "2" the rectangle around all monitors, here -30 to
  // 64 by 0 to 48, a picture of 94 x 48. Every other value falls back to the primary, wherever the
  // pointer is.
  const struct {
    const char* value;  // nullptr: no [Capture] section
    Point pointer;
    Rect area;
  } cases[] = {
      {nullptr, {-10, 10}, {0, 0, 64, 48}},
      {"0", {-10, 10}, {0, 0, 64, 48}},
      {"", {-10, 10}, {0, 0, 64, 48}},
      {"3", {-10, 10}, {0, 0, 64, 48}},
      {"x", {-10, 10}, {0, 0, 64, 48}},
      {"1", {-10, 10}, {-30, 6, 0, 30}},
      {"1", {10, 10}, {0, 0, 64, 48}},
      {"1", {-40, 0}, {-30, 6, 0, 30}},  // off every monitor: the nearest
      {"2", {10, 10}, {-30, 0, 64, 48}},
  };
  const std::string ini = profile.files[temp.path() + "Capzelt.ini"];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "missing");
    // Choose() appends, so each case starts from the untouched settings; otherwise the [Capture]
    // sections would pile up.
    profile.files[temp.path() + "Capzelt.ini"] = ini;
    if (c.value) Choose(c.value);
    std::filesystem::remove(test::Native(temp.path() + "2024-03-07_09-05-02.bmp"));
    CaptureFullScreen(services, c.pointer);
    const test::BmpFile bmp = Saved();
    ASSERT_TRUE(bmp.valid);
    ASSERT_EQ(bmp.width, c.area.Width());
    // The sign of a BMP's height only tells the order of its rows.
    ASSERT_EQ(std::abs(bmp.height), c.area.Height());
    for (int y = 0; y < c.area.Height(); ++y)
      for (int x = 0; x < c.area.Width(); ++x) {
        const int sx = c.area.left + x, sy = c.area.top + y;
        // The primary fills every row of these areas, so only columns left of 0 can miss a
        // monitor: (-10, 3) is white, (-10, 6) shows the screen.
        const bool shown = sx >= 0 || (sy >= 6 && sy < 30);
        ASSERT_EQ(bmp.Pixel(x, y), shown ? test::FakeScreenPixel(sx, sy) : test::kWhite)
            << sx << "," << sy;
      }
  }
  EXPECT_TRUE(notifier.balloons.empty());
}

TEST_F(CaptureTest, APictureTooBigForTheMemoryShowsTheBalloonAndWritesNothing) {
  {
    // One byte less than the picture's 12288, so a buffer for the whole picture is refused while
    // smaller allocations pass. The block ends before the checks, which allocate too.
    const test::RefuseAllocationsAbove refused(64 * 48 * 4 - 1);
    CaptureFullScreen(services, {});
  }
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kFullScreenSaveFailed});
  EXPECT_FALSE(AnyFile());
  EXPECT_EQ(sys.trims, 1);
}

}  // namespace
}  // namespace capzelt
