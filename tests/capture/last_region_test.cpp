#include "capture/last_region.h"

#include <gtest/gtest.h>

#include "app/texts.h"
#include "fakes/capture_fixture.h"
#include "fakes/scripted_overlay_window.h"
#include "platform/input.h"

namespace capzelt {
namespace {

platform::Monitor At(Rect area, bool primary = false) { return {area, area, 96, primary}; }

TEST(LastRegion, CutToTheMonitorsOfNow) {
  const Rect last = {-100, 50, 300, 250};  // across a monitor left of the primary
  const struct {
    std::vector<platform::Monitor> now;
    std::optional<Rect> area;
  } cases[] = {
      {{At({0, 0, 1920, 1080}, true), At({-1280, 0, 0, 1024})}, last},  // as it was
      {{At({0, 0, 1920, 1080}, true)}, Rect{0, 50, 300, 250}},         // the left one gone
      {{At({0, 0, 200, 150}, true)}, Rect{0, 50, 200, 150}},           // a smaller primary
      {{At({0, 0, 1920, 1080}, true), At({-1280, 100, 0, 1124})},       // the left one lower
       Rect{-100, 50, 300, 250}},
      // Two monitors apart, both showing part of it: the rectangle around the parts, the gap
      // between them white in the picture.
      {{At({0, 0, 100, 100}, true), At({200, 0, 400, 300})}, Rect{0, 50, 300, 250}},
      {{At({400, 0, 2320, 1080}, true)}, std::nullopt},  // nothing of it shown
      {{}, std::nullopt},
  };
  LastRegion region;
  EXPECT_FALSE(region.Now(cases[0].now));  // nothing recorded yet
  region.Record(last);
  region.Record({5, 5, 5, 9});  // an empty selection changes nothing
  for (const auto& c : cases) {
    const std::optional<Rect> now = region.Now(c.now);
    ASSERT_EQ(now.has_value(), c.area.has_value());
    if (now) {
      EXPECT_TRUE(*now == *c.area) << now->left << "," << now->top;
    }
  }
  EXPECT_TRUE(*region.Recorded() == last);  // kept as it was, for a later layout
}

using CaptureLastRegionTest = test::CaptureFixture<>;

TEST_F(CaptureLastRegionTest, SavesThatRectangleOfTheLiveScreen) {
  LastRegion last;
  EXPECT_FALSE(CaptureLastRegion(services, last));  // none: the overlay is to open instead
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(screen.grabs.empty());

  last.Record({10, 20, 40, 60});
  ASSERT_TRUE(CaptureLastRegion(services, last));
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  EXPECT_EQ(bmp.width, 30);
  EXPECT_EQ(bmp.height, 28);  // cut to the 64 x 48 screen
  EXPECT_EQ(bmp.Pixel(0, 0), test::FakeScreenPixel(10, 20));
  EXPECT_EQ(bmp.Pixel(29, 27), test::FakeScreenPixel(39, 47));

  screen.monitors = {At({100, 0, 164, 48}, true)};  // moved away: nothing of it left
  EXPECT_FALSE(CaptureLastRegion(services, last));
}

TEST_F(CaptureLastRegionTest, AFailedSaveIsTheRegions) {
  FailSaves();
  LastRegion last;
  last.Record({0, 0, 8, 8});
  EXPECT_TRUE(CaptureLastRegion(services, last));
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kRegionSaveFailed});
}

// The region capture records the selection of every way it is used, in virtual-screen
// coordinates, and offers it to the next overlay, where Tab before a press keeps it for editing.
struct LastRegionOfTheOverlayTest : test::RegionFixture {
  using Button = RegionOverlay::Button;
  using State = RegionOverlay::State;
  static void Drag(RegionOverlay& o, int x0, int y0, int x1, int y1, bool ctrl = false) {
    o.MouseMove(x0, y0);
    o.MouseDown(Button::Left, x0, y0);
    o.MouseMove(x1, y1);
    o.Modifiers(false, ctrl);
    o.MouseUp(Button::Left, x1, y1);
  }
};

TEST_F(LastRegionOfTheOverlayTest, EveryUseOfTheSelectionRecordsIt) {
  // The overlay covers a monitor left of the primary too: its picture starts at -64.
  screen.monitors = {{{0, 0, 64, 48}, {0, 0, 64, 44}, 96, true},
                     {{-64, 0, 0, 48}, {-64, 0, 0, 48}, 96, false}};
  profile.files[temp.path() + "Capzelt.ini"] += "[Capture]\nMonitors=2\n";
  const struct {
    const char* what;
    std::function<void(RegionOverlay&)> script;
    std::optional<Rect> recorded;
  } cases[] = {
      {"saved", [](RegionOverlay& o) { Drag(o, 70, 10, 80, 20); }, Rect{6, 10, 16, 20}},
      {"copied", [](RegionOverlay& o) {
         Drag(o, 10, 5, 30, 9, true);
         o.Key('C', false, true);
       }, Rect{-54, 5, -34, 9}},
      {"pinned", [](RegionOverlay& o) {
         Drag(o, 60, 40, 70, 44, true);
         o.Key('T', false, true);
       }, Rect{-4, 40, 6, 44}},
      {"cancelled", [](RegionOverlay& o) { o.Key(platform::kEscapeKey); }, Rect{-4, 40, 6, 44}},
      {"a colour taken", [](RegionOverlay& o) {
         o.MouseMove(3, 3);
         o.Key('C');
       }, Rect{-4, 40, 6, 44}},
      {"captured long", [](RegionOverlay& o) {
         Drag(o, 20, 30, 40, 38, true);
         o.Key('L');
       }, Rect{-44, 30, -24, 38}},
      {"its text read", [](RegionOverlay& o) {
         Drag(o, 40, 2, 50, 12, true);
         o.Key('O');
       }, Rect{-24, 2, -14, 12}},
  };
  EXPECT_FALSE(choices.last.Recorded());
  for (const auto& c : cases) {
    window.script = c.script;
    Capture({});
    ASSERT_TRUE(choices.last.Recorded()) << c.what;
    EXPECT_TRUE(*choices.last.Recorded() == *c.recorded) << c.what;
  }
}

TEST_F(LastRegionOfTheOverlayTest, TabBeforeAPressKeepsTheLastRegionForEditing) {
  window.script = [](RegionOverlay& o) {
    EXPECT_EQ(o.Key(platform::kTabKey), State::Tracking);  // none yet: nothing
    Drag(o, 10, 10, 20, 16);
  };
  Capture({});
  ASSERT_TRUE(choices.last.Recorded());

  const struct {
    const char* what;
    std::function<void(RegionOverlay&)> before;  // what happens before the Tab
    State after;
  } cases[] = {
      {"before a press", [](RegionOverlay& o) { o.MouseMove(40, 30); }, State::Editing},
      {"during a drag", [](RegionOverlay& o) {
         o.MouseDown(Button::Left, 30, 30);
         o.MouseMove(35, 35);
       }, State::Dragging},
  };
  for (const auto& c : cases) {
    window.script = [&](RegionOverlay& o) {
      c.before(o);
      EXPECT_EQ(o.Key(platform::kTabKey), c.after) << c.what;
      if (c.after == State::Editing) {
        // The same rectangle as a selection kept for editing: Enter saves exactly it.
        EXPECT_EQ(o.Key(platform::kReturnKey), State::Selected);
        EXPECT_TRUE(o.Selection() == (Rect{10, 10, 20, 16}));
      }
      o.Key(platform::kEscapeKey);
    };
    Capture({});
  }
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  EXPECT_EQ(bmp.width, 10);
  EXPECT_EQ(bmp.Pixel(0, 0), test::FakeScreenPixel(10, 10));

  // A last region the overlay's picture does not hold all of: Tab does nothing.
  choices.last.Record({50, 40, 70, 50});
  window.script = [](RegionOverlay& o) {
    o.MouseMove(5, 5);
    EXPECT_EQ(o.Key(platform::kTabKey), State::Tracking);
    o.Key(platform::kEscapeKey);
  };
  Capture({});
  EXPECT_EQ(window.shown, 4);
}

}  // namespace
}  // namespace capzelt
