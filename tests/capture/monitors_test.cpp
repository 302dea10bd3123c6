#include "capture/monitors.h"

#include <gtest/gtest.h>

#include <vector>

namespace capzelt {
namespace {

using platform::Monitor;

// Fake layouts in physical pixels: a 1920 x 1080 primary at 100 % and a second monitor at 150 %.
const Monitor kPrimary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true};
// beside it, on the right
const std::vector<Monitor> kSide = {kPrimary, {{1920, 0, 5760, 2160}, {1920, 0, 5760, 2100}, 144, false}};
// left of it, lower: strips above and below the left monitor that no monitor shows
const std::vector<Monitor> kLeft = {kPrimary, {{-1280, 200, 0, 1000}, {-1280, 200, 0, 960}, 144, false}};
// above it, apart from it by 40 rows and shifted right: a gap between them
const std::vector<Monitor> kAboveGap = {{{300, -1240, 2220, -40}, {300, -1240, 2220, -40}, 144, false},
                                        kPrimary};
// small, side by side, the right one lower and taller
const std::vector<Monitor> kSmall = {{{0, 0, 100, 80}, {0, 0, 100, 80}, 96, true},
                                     {{100, 20, 300, 140}, {100, 20, 300, 140}, 192, false}};

TEST(Monitors, PointToMonitorTakesTheOneShowingItElseTheNearest) {
  const struct {
    const char* name;
    const std::vector<Monitor>* layout;
    Point p;
    int expected;  // index in the layout
  } cases[] = {
      {"on the primary", &kSide, {5, 5}, 0},
      {"first pixel of the right monitor", &kSide, {1920, 0}, 1},
      {"last pixel of the primary", &kSide, {1919, 1079}, 0},
      {"below the primary, under the right monitor", &kSide, {3000, 1500}, 1},
      {"below the primary only", &kSide, {100, 1500}, 0},
      {"negative coordinates", &kLeft, {-1, 500}, 1},
      {"the strip above the left monitor", &kLeft, {-600, 10}, 1},
      {"the strip above, nearer the primary", &kLeft, {-10, 100}, 0},
      {"in the gap, nearer the monitor above", &kAboveGap, {1000, -60}, 0},
      {"in the gap, nearer the primary", &kAboveGap, {1000, -10}, 1},
      {"far away", &kAboveGap, {-5000, -5000}, 0},
      {"top left corner", &kSmall, {0, 0}, 0},
      {"bottom right pixel", &kSmall, {99, 79}, 0},
      {"top left of the lower one", &kSmall, {100, 20}, 1},
      {"bottom right of the lower one", &kSmall, {299, 139}, 1},
      {"21 below the first, 50 left of the second", &kSmall, {50, 100}, 0},
      {"above the second", &kSmall, {150, 5}, 1},
      {"far up and left", &kSmall, {-40, -40}, 0},
      {"far down and right", &kSmall, {500, 500}, 1},
  };
  for (const auto& c : cases) {
    const Monitor* m = MonitorAt(*c.layout, c.p);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(m, &(*c.layout)[size_t(c.expected)]) << c.name;
  }
  EXPECT_EQ(MonitorAt({}, {0, 0}), nullptr);
}

TEST(Monitors, AWindowBelongsToTheMonitorShowingMostOfIt) {
  const struct {
    const char* name;
    Rect window;
    int expected;
  } cases[] = {
      {"mostly on the primary", {-100, 300, 400, 600}, 0},
      {"mostly on the left monitor", {-600, 300, 100, 600}, 1},
      {"maximised on the left monitor, borders out", {-1288, 192, 8, 968}, 1},
      {"off every monitor, nearest the left one", {-3000, 500, -2000, 600}, 1},
      {"in the strip above the left monitor", {-900, 0, -800, 100}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MonitorOf(kLeft, c.window), &kLeft[size_t(c.expected)]) << c.name;
}

TEST(Monitors, TheVirtualScreenIsTheUnionAndTheGapsAreNotShown) {
  EXPECT_TRUE(VirtualScreen(kSide) == (Rect{0, 0, 5760, 2160}));
  EXPECT_TRUE(VirtualScreen(kLeft) == (Rect{-1280, 0, 1920, 1080}));
  EXPECT_TRUE(VirtualScreen(kAboveGap) == (Rect{0, -1240, 2220, 1080}));
  EXPECT_TRUE(VirtualScreen({}).Empty());

  // A window across the left monitor and the primary, reaching into the strip above.
  const std::vector<Rect> parts = ShownParts({-100, 150, 100, 250}, kLeft);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(parts[0] == (Rect{0, 150, 100, 250}));
  EXPECT_TRUE(parts[1] == (Rect{-100, 200, 0, 250}));
  // Only the gap between the monitor above and the primary: nothing shows it.
  EXPECT_TRUE(ShownParts({500, -40, 600, 0}, kAboveGap).empty());
  // The whole virtual screen: every monitor, whole.
  const std::vector<Rect> all = ShownParts(VirtualScreen(kAboveGap), kAboveGap);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0] == kAboveGap[0].area);
  EXPECT_TRUE(all[1] == kAboveGap[1].area);
}

TEST(Monitors, TheChoiceOfTheSettingGivesTheCapturedArea) {
  const struct {
    const char* name;
    MonitorChoice choice;
    const std::vector<Monitor>* layout;
    Point pointer;
    Rect expected;
  } cases[] = {
      {"primary, pointer elsewhere", MonitorChoice::Primary, &kLeft, {-5, 300}, kPrimary.area},
      {"primary listed second", MonitorChoice::Primary, &kAboveGap, {0, 0}, kPrimary.area},
      {"under the pointer, 150 % on the left", MonitorChoice::UnderPointer, &kLeft, {-5, 300},
       {-1280, 200, 0, 1000}},
      {"under the pointer, on the primary", MonitorChoice::UnderPointer, &kSide, {1919, 0},
       kPrimary.area},
      {"under the pointer, in a gap", MonitorChoice::UnderPointer, &kAboveGap, {1000, -55},
       {300, -1240, 2220, -40}},
      {"all, left", MonitorChoice::All, &kLeft, {0, 0}, {-1280, 0, 1920, 1080}},
      {"all, above with a gap", MonitorChoice::All, &kAboveGap, {0, 0}, {0, -1240, 2220, 1080}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(CaptureArea(c.choice, *c.layout, c.pointer) == c.expected) << c.name;
}

TEST(Monitors, ThePrimaryIsTheFlaggedOneElseTheOneAtTheOrigin) {
  std::vector<Monitor> unflagged = kAboveGap;
  for (Monitor& m : unflagged) m.primary = false;
  EXPECT_EQ(PrimaryMonitor(kAboveGap), &kAboveGap[1]);
  EXPECT_EQ(PrimaryMonitor(unflagged), &unflagged[1]);
  EXPECT_EQ(PrimaryMonitor({}), nullptr);
}

TEST(Monitors, ThePictureGetsTheMonitorsItShowsInItsOwnCoordinates) {
  // The overlay over the left layout: the picture's (0, 0) is the virtual screen's (-1280, 0).
  const std::vector<Monitor> inside = MonitorsIn(kLeft, VirtualScreen(kLeft));
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_TRUE(inside[0].area == (Rect{1280, 0, 3200, 1080}));
  EXPECT_TRUE(inside[0].workArea == (Rect{1280, 0, 3200, 1040}));
  EXPECT_TRUE(inside[1].area == (Rect{0, 200, 1280, 1000}));
  EXPECT_EQ(inside[1].dpi, 144);
  EXPECT_TRUE(inside[0].primary);
  EXPECT_FALSE(inside[1].primary);
  // The overlay over the left monitor only: the primary is not in its picture.
  const std::vector<Monitor> one = MonitorsIn(kLeft, kLeft[1].area);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].area == (Rect{0, 0, 1280, 800}));
  // The monitor under the pointer gives the scale of what the overlay draws in points.
  EXPECT_EQ(MonitorAt(inside, {100, 500})->dpi, 144);
  EXPECT_EQ(MonitorAt(inside, {2000, 500})->dpi, 96);
}

}  // namespace
}  // namespace capzelt
