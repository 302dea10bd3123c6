// A pinned capture: its zoom about the pointer and its place after the monitors change.
#include "capture/pin.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/rect_text.h"

namespace capzelt {
namespace {

using platform::Monitor;

using test::Text;

// Each notch is ten points of the size at 100 %, and the pointer's distance from the top left
// grows by the same factor. In the middle case the pointer is (100, 50) into the picture; at 110 %
// that is (110, 55), so the top left moves to (90, 45).
TEST(PinView, ZoomKeepsThePicturePointUnderThePointer) {
  const struct {
    const char* name;
    Point at;          // the picture's top left at 100 %
    int notches;
    Point pointer;
    int zoom;
    Rect shown;
  } cases[] = {
      {"one notch up at the top left", {100, 50}, 1, {100, 50}, 110, {100, 50, 320, 160}},
      {"one notch up in the middle", {100, 50}, 1, {200, 100}, 110, {90, 45, 310, 155}},
      {"one notch down at the bottom right", {100, 50}, -1, {300, 150}, 90, {120, 60, 300, 150}},
      {"five notches up", {0, 0}, 5, {100, 0}, 150, {-50, 0, 250, 150}},
      {"negative coordinates", {-500, -300}, 2, {-400, -250}, 120, {-520, -310, -280, -190}},
      {"a pointer outside the picture", {0, 0}, 10, {-100, 0}, 200, {100, 0, 500, 200}},
  };
  for (const auto& c : cases) {
    PinView view(200, 100, c.at);
    EXPECT_TRUE(view.Zoom(c.notches, c.pointer)) << c.name;
    EXPECT_EQ(view.zoom(), c.zoom) << c.name;
    EXPECT_EQ(Text(view.Shown()), Text(c.shown)) << c.name;
  }
}

// Notches past a limit are dropped, not stored up: after 100 up, one down gives 390 at once.
TEST(PinView, ZoomStaysWithinTenAndFourHundredPerCent) {
  const struct {
    int notches[3];
    int zoom;
    // What the last nonzero step returned: false when the zoom was already at its limit.
    bool lastChanged;
  } cases[] = {
      {{-9, 0, 0}, 10, true},    {{-9, -1, 0}, 10, false}, {{-20, 0, 0}, 10, true},
      {{30, 0, 0}, 400, true},   {{30, 1, 0}, 400, false}, {{100, -1, 0}, 390, true},
      {{-100, 1, 0}, 20, true},
  };
  for (const auto& c : cases) {
    PinView view(33, 7, {0, 0});
    bool changed = false;
    // A zero only fills the array and is skipped, so it cannot overwrite the result of the last
    // real step.
    for (int n : c.notches)
      if (n) changed = view.Zoom(n, {10, 3});
    EXPECT_EQ(view.zoom(), c.zoom);
    EXPECT_EQ(changed, c.lastChanged) << c.zoom;
    EXPECT_GE(view.Shown().Width(), 1);
    EXPECT_GE(view.Shown().Height(), 1) << "a picture 7 rows high at 10 % keeps a row";
  }
}

TEST(PinView, UpAndDownAgainComesBackAndTheWindowHoldsTheFrame) {
  PinView view(640, 480, {-1000, 20});
  // The pointer is 223 pixels into the picture, 245.3 at 110 %, so rounding carried from step to
  // step would show in the final place.
  for (int i = 0; i < 7; ++i) view.Zoom(1, {-777, 333});
  for (int i = 0; i < 7; ++i) view.Zoom(-1, {-777, 333});
  EXPECT_EQ(Text(view.Shown()), Text({-1000, 20, -360, 500}));
  view.MoveBy(-5, 7);
  // The frame adds one pixel on each side of the picture, now at (-1005, 27).
  EXPECT_EQ(Text(view.Window(1)), Text({-1006, 26, -364, 508}));
  // The point is the window's corner, so the picture starts one pixel further in, at (11, 21).
  view.MoveWindowTo({10, 20}, 1);
  EXPECT_EQ(Text(view.Shown()), Text({11, 21, 651, 501}));
}

const Monitor kPrimary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true};
const Monitor kLeftHigh = {{-1280, -200, 0, 824}, {-1280, -200, 0, 824}, 144, false};

// Distance picks the monitor: the window below the left one is 76 pixels from it but 100 from the
// primary. The monitor's first rectangle is the limit, as a bottom of 1050 stays although the
// second ends at 1040.
TEST(PinPlace, AfterALayoutChangeOntoTheNearestMonitorWhollyWhereItFits) {
  const struct {
    const char* name;
    std::vector<Monitor> monitors;
    Rect window;
    Rect placed;
  } cases[] = {
      {"wholly on a monitor: stays", {kPrimary}, {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"across two monitors that show it all: stays", {kLeftHigh, kPrimary},
       {-100, 100, 100, 200}, {-100, 100, 100, 200}},
      {"its monitor gone, to the left of the primary", {kPrimary}, {-600, 100, -400, 200},
       {0, 100, 200, 200}},
      {"half off the right edge", {kPrimary}, {1820, 500, 2020, 600}, {1720, 500, 1920, 600}},
      {"below the left monitor, nearer it than the primary", {kLeftHigh, kPrimary},
       {-300, 900, -100, 1000}, {-300, 724, -100, 824}},
      {"above the left monitor, negative", {kLeftHigh, kPrimary}, {-900, -400, -700, -300},
       {-900, -200, -700, -100}},
      {"larger than the monitor: from its top left", {kPrimary}, {-50, -60, 2050, 1140},
       {0, 0, 2100, 1200}},
      {"wider only: from its left, its top kept on it", {kPrimary}, {300, 1000, 2400, 1050},
       {0, 1000, 2100, 1050}},
      {"no monitor at all: stays", {}, {5, 5, 10, 10}, {5, 5, 10, 10}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(PlaceOnMonitors(c.window, c.monitors)), Text(c.placed)) << c.name;
}

}  // namespace
}  // namespace capzelt
