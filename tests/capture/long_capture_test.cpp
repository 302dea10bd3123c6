// The long capture: where its panel goes, how it watches and scrolls, and what it saves.
#include "capture/long_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/capture_fixture.h"
#include "fakes/rect_text.h"
#include "fakes/refused_allocation.h"
#include "fakes/text_document.h"

namespace capzelt {
namespace {

using platform::Monitor;

using test::Text;

// The sides are tried in the order right, left, below, above, then another monitor, and last the
// rectangle itself. With a 200 x 300 panel and a gap of 4, a rectangle ending at 1200 would need
// 1404 columns on its right, so the panel goes left, at 900 - 4 - 200 = 696.
TEST(PlacePanel, BesideTheRectangleWhereThereIsRoomElseElsewhereElseInsideIt) {
  const Monitor primary = {{0, 0, 1280, 800}, {0, 0, 1280, 780}, 96, true};
  const Monitor left = {{-1024, 0, 0, 768}, {-1024, 0, 0, 768}, 96, false};
  const struct {
    const char* name;
    std::vector<Monitor> monitors;
    Rect rect;
    // The capture is the part still watched. It differs from the rectangle only in the last case,
    // where the panel takes the bottom 300 rows from 480 on and the gap leaves 476.
    Rect capture, panel;
  } cases[] = {
      {"right of it", {primary}, {100, 100, 500, 400}, {100, 100, 500, 400},
       {504, 100, 704, 400}},
      {"left of it, at the right edge", {primary}, {900, 100, 1200, 400}, {900, 100, 1200, 400},
       {696, 100, 896, 400}},
      {"moved up to stay on the work area", {primary}, {100, 600, 500, 700},
       {100, 600, 500, 700}, {504, 480, 704, 780}},
      {"below it, as wide as the screen", {primary}, {0, 0, 1280, 400}, {0, 0, 1280, 400},
       {0, 404, 200, 704}},
      {"above it", {primary}, {0, 420, 1280, 780}, {0, 420, 1280, 780}, {0, 116, 200, 416}},
      {"on the other monitor, away from the frame", {primary, left}, {0, 0, 1280, 780},
       {0, 0, 1280, 780}, {-1024, 0, -824, 300}},
      {"no room anywhere: at the rectangle's bottom", {primary}, {0, 0, 1280, 780},
       {0, 0, 1280, 476}, {0, 480, 200, 780}},
  };
  for (const auto& c : cases) {
    const LongPlacement p = PlacePanel(c.monitors, c.rect, 200, 300, 4);
    EXPECT_EQ(Text(p.capture), Text(c.capture)) << c.name;
    EXPECT_EQ(Text(p.panel), Text(c.panel)) << c.name;
  }
}

// A document under the rectangle (0, 0, width, height) that scrolls by `notch` rows when told.
class ScrollingScreen : public platform::Screen {
 public:
  // The default: what the saving tests watch.
  explicit ScrollingScreen(int width = 96, int height = 60, int documentHeight = 400)
      : document(width, documentHeight) {
    test::DrawTextRows(document, 0, 0, documentHeight, 11);
    view = {0, 0, width, height};
  }
  // Room beside the view for the panel.
  std::vector<Monitor> Monitors() override {
    return {{{0, 0, 1280, 800}, {0, 0, 1280, 800}, 96, true}};
  }
  // Reads from column 0 whatever area.left is, so it suits only areas that begin there, as the
  // view does. The area must also lie within the document at the present offset.
  Bitmap Grab(const Rect& area, const std::vector<Rect>&) override {
    Bitmap b(area.Width(), area.Height());
    for (int y = 0; y < b.height; ++y)
      std::memcpy(b.Row(y), document.Row(offset + area.top + y), b.Stride());
    return b;
  }
  // Stops at the document's end, where further scrolling changes nothing: 1000 rows under a view
  // of 200 give a last offset of 800. The document must be at least as tall as the view.
  void Scroll(int rows) { offset = std::min(document.height - view.Height(), offset + rows); }
  Bitmap document;
  Rect view;
  int offset = 0;
};

// Runs the watch as the window's timer would, scrolling a notch when asked; gives up after
// `grabs` grabs.
void Watch(LongCapture& capture, ScrollingScreen& screen, int notch, int64_t& now, int grabs) {
  for (int i = 0; i < grabs; ++i) {
    const LongCapture::Reply reply = capture.Watch(now);
    if (reply.notch) screen.Scroll(notch);
    // A reply of 0 asks for the next grab at once; the clock still has to move on, here by 20.
    now += reply.nextGrab ? reply.nextGrab : 20;
    if (!capture.AutoScrolling() && i > 0) return;
  }
}

TEST(LongCapture, AutoScrollGoesToTheEndAndStopsWhenNothingNewComesTwice) {
  ScrollingScreen screen(320, 200, 1000);
  LongCapture capture(screen, screen.view, screen.Monitors());
  int64_t now = 0;
  // The first grab gives the picture that later ones are joined to, so it comes before the
  // scrolling starts.
  capture.Watch(now);
  ASSERT_TRUE(capture.StartAutoScroll(now));
  // The test plays the first notch itself; later ones are asked for through the replies. The
  // fourteenth moves only 20 rows, from 780 to the last offset of 800.
  screen.Scroll(60);
  // 200 grabs are only a bound: a capture that never stops leaves the loop still scrolling and
  // fails the next check.
  Watch(capture, screen, 60, now, 200);
  EXPECT_FALSE(capture.AutoScrolling());
  EXPECT_EQ(capture.notice(), LongCapture::Notice::None);
  const Bitmap picture = capture.Finish();
  ASSERT_EQ(picture.height, 1000);
  // Comparing row by row finds rows lost or doubled where two grabs were joined.
  for (int y = 0; y < picture.height; ++y)
    ASSERT_EQ(std::memcmp(picture.Row(y), screen.document.Row(y), picture.Stride()), 0) << y;
}

TEST(LongCapture, SaysWhenItScrolledTooFarAndWhenTheLimitIsReached) {
  // A notch of 260 over a view of 200 skips 60 rows and leaves no overlap to join by. With notches
  // of 60 the height reaches 500 after five, 200 + 5 * 60, long before the 2000 rows end.
  const struct {
    const char* name;
    int notch;
    int maxHeight;
    LongCapture::Notice notice;
  } cases[] = {
      {"a notch taller than the rectangle", 260, 30000, LongCapture::Notice::TooFast},
      {"the limit", 60, 500, LongCapture::Notice::Full},
  };
  for (const auto& c : cases) {
    ScrollingScreen screen(320, 200, 2000);
    LongCapture capture(screen, screen.view, screen.Monitors(), c.maxHeight);
    int64_t now = 0;
    capture.Watch(now);
    ASSERT_TRUE(capture.StartAutoScroll(now)) << c.name;
    screen.Scroll(c.notch);
    Watch(capture, screen, c.notch, now, 200);
    EXPECT_FALSE(capture.AutoScrolling()) << c.name;
    EXPECT_EQ(capture.notice(), c.notice) << c.name;
    EXPECT_LE(capture.Height(), c.maxHeight) << c.name;
  }
}

TEST(LongCapture, GrabsBackToBackOnlyWhileTheContentMovesAndForASecondAfter) {
  ScrollingScreen screen(320, 200, 1000);
  LongCapture capture(screen, screen.view, screen.Monitors());
  EXPECT_EQ(capture.Watch(0).nextGrab, LongCapture::kIdleGrab);  // nothing has moved yet
  screen.Scroll(40);
  EXPECT_EQ(capture.Watch(240).nextGrab, 0);
  EXPECT_EQ(capture.Watch(250).nextGrab, 0);  // settled: added
  // The busy time runs from the grab at 240 that saw the change, not from the one at 250 that
  // added it, and its last moment is exclusive.
  EXPECT_EQ(capture.Watch(240 + LongCapture::kBusyAfterChange - 1).nextGrab, 0);
  EXPECT_EQ(capture.Watch(240 + LongCapture::kBusyAfterChange).nextGrab, LongCapture::kIdleGrab);
}

// The window as the user would use it: the content scrolled by `scroll` rows between the
// first grab and the end, then done or cancelled.
class ScriptedLongWindow : public LongCaptureWindow {
 public:
  ScriptedLongWindow(ScrollingScreen& screen, End end) : screen_(screen), end_(end) {}
  // Small enough to fit right of the 96 columns of the view, so the watched rectangle is not
  // shortened.
  void PanelSize(int, int& w, int& h, int& gap) override { w = 100, h = 100, gap = 4; }
  End Run(LongCapture& capture, const LongPlacement&) override {
    capture.Watch(0);
    screen_.Scroll(30);
    // Two grabs after the scroll: the first sees the content moved, the second finds it settled
    // and adds it. With one alone the new rows would be missing.
    capture.Watch(20);
    capture.Watch(40);
    return end_;
  }

 private:
  ScrollingScreen& screen_;
  End end_;
};

struct LongCaptureSaving : test::CaptureFixture<ScrollingScreen> {};

TEST_F(LongCaptureSaving, DoneSavesTheTallPictureAsARegionIsSavedAndCancelSavesNothing) {
  ScriptedLongWindow cancel(screen, LongCaptureWindow::End::Cancelled);
  CaptureLong(services, cancel, screen.view);
  EXPECT_FALSE(AnyFile());
  // The cancelled run left the document 30 rows down; the next must start at the top for its rows
  // to match the document's from 0.
  screen.offset = 0;
  ScriptedLongWindow done(screen, LongCaptureWindow::End::Done);
  CaptureLong(services, done, screen.view);
  const test::BmpFile saved = Saved();
  ASSERT_EQ(saved.width, 96);
  // The view's 60 rows and the 30 scrolled in.
  ASSERT_EQ(saved.height, 90);
  for (int y = 0; y < 90; y += 7)
    for (int x = 0; x < 96; x += 5) {
      const uint8_t* p = screen.document.Row(y) + 4 * x;
      EXPECT_EQ(saved.Pixel(x, y), uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) << x << "," << y;
    }
  EXPECT_TRUE(notifier.balloons.empty());
}

// Not even the first grab fits: done has nothing to save and says so as the region would.
TEST_F(LongCaptureSaving, APictureTooBigForTheMemoryIsTheRegionsFailure) {
  ScriptedLongWindow done(screen, LongCaptureWindow::End::Done);
  {
    // The first grab needs 96 * 60 * 4 = 23040 bytes, far above the limit. The limit is lifted
    // before the checks.
    const test::RefuseAllocationsAbove refused(1000);
    CaptureLong(services, done, screen.view);
  }
  EXPECT_FALSE(AnyFile());
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kRegionSaveFailed});
}

}  // namespace
}  // namespace capzelt
