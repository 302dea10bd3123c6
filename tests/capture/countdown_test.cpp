#include "capture/countdown.h"

#include <gtest/gtest.h>

namespace capzelt {
namespace {

TEST(CountDownPlace, BesideThePointerInsideTheWorkArea) {
  const platform::Monitor primary = {{0, 0, 1280, 800}, {0, 0, 1280, 780}, 96, true};
  const platform::Monitor left200 = {{-2560, 0, 0, 1600}, {-2560, 0, 0, 1600}, 192, false};
  const struct {
    Point pointer;
    platform::Monitor monitor;
    Rect place;
  } cases[] = {
      {{100, 100}, primary, {124, 124, 184, 164}},
      {{1270, 100}, primary, {1186, 124, 1246, 164}},   // the right edge: left of the pointer
      {{100, 770}, primary, {124, 706, 184, 746}},      // above the taskbar
      {{1279, 779}, primary, {1195, 715, 1255, 755}},
      {{-2540, 10}, left200, {-2492, 58, -2432, 98}},   // twice the gap at 200 %
      {{-10, 1590}, left200, {-118, 1502, -58, 1542}},
  };
  for (const auto& c : cases) {
    const Rect r = CountDownPlace(c.pointer, 60, 40, c.monitor);
    EXPECT_TRUE(r == c.place) << c.pointer.x << "," << c.pointer.y << ": " << r.left << ","
                              << r.top;
  }
  // Larger than the work area: its top left corner inside.
  const Rect big = CountDownPlace({10, 10}, 2000, 1000, primary);
  EXPECT_EQ(big.left, 0);
  EXPECT_EQ(big.top, 0);
}

}  // namespace
}  // namespace capzelt
