#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace capzelt {
namespace {

uint32_t PixelOf(const Bitmap& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(CopyArea, CopiesTheInsideAndLeavesTheRestWhite) {
  Bitmap source(4, 14, 32);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 4; ++x) Fill(source, {x, y, x + 1, y + 1}, uint32_t(0x10 * x + y));
  const Bitmap part = CopyArea(source, {-1, 12, 2, 16});
  ASSERT_EQ(part.width, 3);
  ASSERT_EQ(part.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      const bool on = x >= 1 && y < 2;
      EXPECT_EQ(PixelOf(part, x, y), on ? uint32_t(0x10 * (x - 1) + 12 + y) : 0xFFFFFFu)
          << x << "," << y;
    }
}

}  // namespace
}  // namespace capzelt
