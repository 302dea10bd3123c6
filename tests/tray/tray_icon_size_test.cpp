#include "tray/tray_icon_size.h"

#include <gtest/gtest.h>

namespace capzelt {
namespace {

TEST(TrayIconSizeTest, FollowsTheTaskbarsScale) {
  const struct {
    int sizeAt96, dpi, size;
  } cases[] = {
      {16, 96, 16},  {16, 120, 20}, {16, 144, 24}, {16, 168, 28}, {16, 192, 32},
      {16, 240, 40}, {16, 288, 48}, {16, 384, 64},
      {16, 108, 18},  // a custom scale of 112.5 %
      {16, 101, 17},  // 16.83, rounded to the nearest pixel
      {16, 98, 16},   // 16.33
      {16, 99, 17},   // 16.5, rounded up as MulDiv does
      {20, 144, 30},  // the user's own small-icon size is scaled as well
      {16, 0, 16},    // the scale could not be asked
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrayIconSize(c.sizeAt96, c.dpi), c.size) << c.sizeAt96 << " at " << c.dpi << " dpi";
}

}  // namespace
}  // namespace capzelt
