/*
 * Checks which rectangle a capture of the active window takes and what ends up in the saved
 * picture. The first tests call the decisions directly, with invented windows and monitors, and
 * compare rectangles. The fixture tests then run CaptureActiveWindow from end to end against
 * fakes, which must be filled in before the call, and compare the saved file pixel by pixel. There
 * the fake window source and the fake screen write to one shared log, so the order of choosing and
 * grabbing can be checked too. The last two tests cover the ways to fail, where the user gets a
 * balloon.
 */
#include "capture/window_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/texts.h"
#include "fakes/capture_fixture.h"
#include "fakes/fake_window_info.h"

namespace capzelt {
namespace {

TEST(AppBarCallback, TheFlagFollowsTheLatestLParamWhateverTheNotification) {
  struct Step {
    intptr_t lParam;  // wParam (the notification) is not looked at
    bool active;
  };
  // All steps run on one watch, so their order matters: the repeated 1 would catch a flag that
  // toggles, and the 5 one that is compared with 1 instead of 0.
  const Step steps[] = {
      {1, true},   // ABN_FULLSCREENAPP: a full-screen application opens
      {1, true},   // and stays reported
      {0, false},  // it closes
      {5, true},   // ABN_WINDOWARRANGE: the shell starts arranging windows
      {0, false},  // ABN_STATECHANGE or the arrangement's end
  };
  FullScreenAppWatch watch;
  EXPECT_FALSE(watch.FullScreenAppActive);
  for (const Step& s : steps) {
    watch.AppBarCallback(s.lParam);
    EXPECT_EQ(watch.FullScreenAppActive, s.active) << s.lParam;
  }
}

// `expected` is compared only when `found` is true, so a case that finds nothing leaves it empty.
struct RectCase {
  const char* name;
  bool fullScreenApp;
  bool hasForeground;
  bool zoomed;
  Rect window;
  bool found;
  Rect expected;
};

// The primary monitor with a taskbar, and one left of and above it with a taskbar on its left.
const std::vector<platform::Monitor> kTwoMonitors = {
    {{0, 0, 64, 48}, {0, 0, 64, 44}, 96, true},
    {{-1920, -120, 0, 960}, {-1880, -120, 0, 960}, 144, false}};

TEST(ActiveWindowRect, ChoosesTheMonitorTheWorkAreaOrTheWindow) {
  test::FakeWindowInfo windows;
  // Where a window touches both monitors, the larger share decides: {-40, 0, 30, 48} has 40
  // columns on the left monitor and 30 on the primary, so the left one is taken. With a
  // full-screen application but no window in front, the answer is the box around both monitors.
  const RectCase cases[] = {
      {"plain window", false, true, false, {10, 8, 40, 30}, true, {10, 8, 40, 30}},
      {"on a left monitor", false, true, false, {-900, 40, -100, 500}, true, {-900, 40, -100, 500}},
      {"maximised", false, true, true, {-8, -8, 72, 52}, true, {0, 0, 64, 44}},
      {"maximised on the left monitor", false, true, true, {-1928, -128, 8, 968}, true,
       {-1880, -120, 0, 960}},
      {"minimised", false, true, false, {-32000, -32000, -31840, -31972}, true,
       {-32000, -32000, -31840, -31972}},
      // A full-screen program fills one monitor: the one that shows most of the window in front.
      {"full-screen app", true, true, true, {10, 8, 40, 30}, true, {0, 0, 64, 48}},
      {"full-screen app filling the left monitor", true, true, false, {-1920, -120, 0, 960}, true,
       {-1920, -120, 0, 960}},
      {"full-screen app mostly on the left monitor", true, true, false, {-40, 0, 30, 48}, true,
       {-1920, -120, 0, 960}},
      {"full-screen app mostly on the primary", true, true, false, {-20, 0, 64, 48}, true,
       {0, 0, 64, 48}},
      {"full-screen app beside every monitor", true, true, false, {70, 0, 90, 40}, true,
       {0, 0, 64, 48}},
      {"full-screen app, nothing in front", true, false, false, {}, true, {-1920, -120, 64, 960}},
      {"nothing in front", false, false, false, {}, false, {}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One fake serves all the cases, so each of them sets all three fields; otherwise a value
    // would carry over from the case before.
    windows.hasForeground = c.hasForeground;
    windows.zoomed = c.zoomed;
    windows.window = c.window;
    // Starts as a rectangle that no case expects, so returning true without filling it in fails
    // the comparison.
    Rect r{1, 2, 3, 4};
    ASSERT_EQ(ActiveWindowRect(windows, kTwoMonitors, c.fullScreenApp, r), c.found);
    if (c.found) {
      EXPECT_TRUE(r == c.expected);
    }
  }
}

// The frame counts only if it has an area and lies wholly within the outer rectangle; otherwise
// the outer rectangle is the answer. Touching the edges is allowed, but a single row too many (701
// against 700) rejects the whole frame instead of cutting it.
TEST(VisibleWindowRect, TakesTheVisibleFrameOnlyWhenItIsUsable) {
  // Physical pixels, as a per-monitor aware program gets both rectangles.
  const struct {
    const char* name;
    Rect outer;
    std::optional<Rect> frame;
    Rect expected;
  } cases[] = {
      {"frame bounds at 100 %", {100, 100, 900, 700}, Rect{107, 100, 893, 693},
       {107, 100, 893, 693}},
      {"frame bounds at 150 %", {1000, 500, 2500, 1600}, Rect{1011, 500, 2489, 1589},
       {1011, 500, 2489, 1589}},
      {"frame bounds equal the window", {100, 100, 900, 700}, Rect{100, 100, 900, 700},
       {100, 100, 900, 700}},
      {"no frame bounds", {100, 100, 900, 700}, std::nullopt, {100, 100, 900, 700}},
      {"empty frame bounds", {100, 100, 900, 700}, Rect{0, 0, 0, 0}, {100, 100, 900, 700}},
      {"frame bounds without width", {100, 100, 900, 700}, Rect{107, 100, 107, 693},
       {100, 100, 900, 700}},
      {"frame bounds without height", {100, 100, 900, 700}, Rect{107, 300, 893, 300},
       {100, 100, 900, 700}},
      {"frame bounds in other units", {150, 150, 1350, 1050}, Rect{100, 100, 900, 700},
       {150, 150, 1350, 1050}},
      {"frame bounds reaching out", {100, 100, 900, 700}, Rect{107, 100, 893, 701},
       {100, 100, 900, 700}},
      {"frame bounds off the left", {-900, 40, -100, 500}, Rect{-893, 40, -107, 493},
       {-893, 40, -107, 493}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(VisibleWindowRect(c.outer, c.frame) == c.expected) << c.name;
  }
}

TEST(ActiveWindowRect, AMaximisedWindowAndAFullScreenAppIgnoreTheFrame) {
  test::FakeWindowInfo windows;
  windows.window = {-8, -8, 72, 52};
  windows.visibleFrame = Rect{0, 0, 64, 44};
  // The work area ends at row 40, the visible frame at 44 and the monitor at 48, so each of the
  // three possible answers is a different rectangle and a mix-up shows.
  const std::vector<platform::Monitor> monitors = {{{0, 0, 64, 48}, {0, 0, 64, 40}, 96, true}};
  Rect r;
  windows.zoomed = true;
  ASSERT_TRUE(ActiveWindowRect(windows, monitors, false, r));
  EXPECT_TRUE(r == monitors[0].workArea);
  // The window is still zoomed here: the full-screen flag takes precedence over the maximised
  // state.
  ASSERT_TRUE(ActiveWindowRect(windows, monitors, true, r));
  EXPECT_TRUE(r == monitors[0].area);
  // Once it is not zoomed, the same window yields its frame, which shows that the frame was there
  // to be ignored in the checks above.
  windows.zoomed = false;
  ASSERT_TRUE(ActiveWindowRect(windows, monitors, false, r));
  EXPECT_TRUE(r == *windows.visibleFrame);
}

// A fake screen that notes when it is grabbed.
class LoggingScreen : public test::FakeScreen {
 public:
  // May stay null, in which case grabs are not noted; the fixture below points it at its own log.
  std::vector<std::string>* log = nullptr;
  Bitmap Grab(const Rect& area, const std::vector<Rect>& shown) override {
    if (log) log->push_back("grab");
    return FakeScreen::Grab(area, shown);
  }
};

struct WindowCaptureTest : test::CaptureFixture<LoggingScreen> {
  test::FakeWindowInfo windows;
  std::vector<std::string> log;

  WindowCaptureTest() { screen.log = windows.log = &log; }

  // Every pixel of the saved picture: the screen's where a monitor shows it, white elsewhere.
  void ExpectPicture(const Rect& area) {
    const test::BmpFile bmp = Saved();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run.
    ASSERT_TRUE(bmp.valid);
    ASSERT_EQ(bmp.width, area.Width());
    // A BMP stores a negative height when its rows run from the top down, so only the size is
    // compared.
    ASSERT_EQ(std::abs(bmp.height), area.Height());
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x) {
        // Picture coordinates start at the area's corner: for {-30, 6, 0, 30}, pixel (0, 0) is
        // screen point (-30, 6).
        const int sx = area.left + x, sy = area.top + y;
        bool onScreen = false;
        for (const platform::Monitor& m : screen.monitors)
          onScreen |= m.area.Contains(sx, sy);
        ASSERT_EQ(bmp.Pixel(x, y), onScreen ? test::FakeScreenPixel(sx, sy) : test::kWhite)
            << x << "," << y;
      }
  }
};

struct PictureCase {
  const char* name;
  bool fullScreenApp;
  bool zoomed;
  Rect window;
  std::vector<platform::Monitor> monitors;
  Rect picture;  // the area the saved picture shows
  // The default lets cases without separate frame bounds leave out this last member.
  std::optional<Rect> visibleFrame = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PictureCase; without it, a failure would print the parameter's raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct WindowPictureTest : WindowCaptureTest, ::testing::WithParamInterface<PictureCase> {};

TEST_P(WindowPictureTest, SavesTheChosenAreaWhiteOffTheScreen) {
  const PictureCase& c = GetParam();
  windows.zoomed = c.zoomed;
  windows.window = c.window;
  windows.visibleFrame = c.visibleFrame;
  screen.monitors = c.monitors;
  CaptureActiveWindow(services, windows, c.fullScreenApp);
  ExpectPicture(c.picture);
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(sys.trims, 0);
  // The whole log is compared, so a second look at the foreground window or a second grab fails as
  // well as a wrong order.
  EXPECT_EQ(log, (std::vector<std::string>{"foreground", "grab"})) << "grab after the choice";
}

// One monitor with a taskbar at the bottom; with a second one left of it, lower and shorter
// (strips above and below it that no monitor shows); with a second one above it, apart from it
// by two rows that no monitor shows.
const std::vector<platform::Monitor> kOne = {{{0, 0, 64, 48}, {0, 0, 64, 44}, 96, true}};
// Copies kOne[0], so it must stay below kOne: within one source file, such globals are initialised
// in order of definition. The left monitor shows rows 6 to 29 only, so a window at {-10, 2, 10,
// 40} gets white for rows 2 to 5 and 30 to 39 in its ten left columns.
const std::vector<platform::Monitor> kLeft = {kOne[0], {{-30, 6, 0, 30}, {-30, 6, 0, 28}, 144, false}};
// Rows -2 and -1 belong to no monitor; in the picture of {20, -15, 30, 5} they are rows 13 and 14,
// and must be white.
const std::vector<platform::Monitor> kAbove = {{{10, -20, 50, -2}, {10, -20, 50, -2}, 96, false},
                                               kOne[0]};

// The lambda turns each case's name into part of the test's name, so names must be unique and hold
// only letters, digits or underscores. The minimised case expects 160 x 28 pixels, all white,
// since no monitor reaches -32000.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPictureTest,
    ::testing::Values(
        // reaches left of and below the primary screen
        PictureCase{"PartlyOffTheScreen", false, false, {-5, 40, 10, 52}, kOne, {-5, 40, 10, 52}},
        PictureCase{"FullScreenAppOnThePrimaryOfTwo", true, false, {10, 8, 40, 30}, kLeft,
                    {0, 0, 64, 48}},
        PictureCase{"FullScreenAppOnTheLeftMonitor", true, false, {-30, 6, 0, 30}, kLeft,
                    {-30, 6, 0, 30}},
        PictureCase{"FullScreenAppOnOneMonitor", true, false, {10, 8, 40, 30}, kOne,
                    {0, 0, 64, 48}},
        PictureCase{"MaximisedIsTheWorkArea", false, true, {-8, -8, 72, 56}, kOne, {0, 0, 64, 44}},
        PictureCase{"MaximisedOnTheLeftMonitor", false, true, {-38, -2, 8, 38}, kLeft,
                    {-30, 6, 0, 28}},
        PictureCase{"OnTheLeftMonitor", false, false, {-25, 10, -5, 20}, kLeft, {-25, 10, -5, 20}},
        PictureCase{"AcrossTwoMonitorsAndTheirStrips", false, false, {-10, 2, 10, 40}, kLeft,
                    {-10, 2, 10, 40}},
        PictureCase{"AcrossTheGapToTheMonitorAbove", false, false, {20, -15, 30, 5}, kAbove,
                    {20, -15, 30, 5}},
        // the visible frame, inside invisible borders
        PictureCase{"VisibleFrame", false, false, {3, 2, 40, 30}, kOne, {10, 2, 33, 23},
                    Rect{10, 2, 33, 23}},
        // a white picture of the window's size
        PictureCase{"Minimised", false, false, {-32000, -32000, -31840, -31972}, kOne,
                    {-32000, -32000, -31840, -31972}}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(WindowCaptureTest, NothingInFrontWritesNothingAndShowsTheBalloon) {
  windows.hasForeground = false;
  CaptureActiveWindow(services, windows, false);
  EXPECT_FALSE(AnyFile());
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kActiveWindowSaveFailed});
  // The log ends after the foreground query: without a rectangle the screen must not be touched.
  EXPECT_EQ(log, std::vector<std::string>{"foreground"}) << "no grab";
}

// The rectangle is found here and only the saving fails, yet the user sees the same balloon as
// when nothing is in front.
TEST_F(WindowCaptureTest, AFailedSaveShowsTheBalloon) {
  FailSaves();
  CaptureActiveWindow(services, windows, false);
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kActiveWindowSaveFailed});
  EXPECT_FALSE(std::filesystem::exists(test::Native(temp.path() + "a")));
}

}  // namespace
}  // namespace capzelt
