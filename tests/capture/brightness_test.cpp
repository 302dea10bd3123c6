/*
 * Checks ChangeBrightness on small pictures built in memory: how channels saturate, which pixels a
 * rectangle covers, what happens to rows outside the picture, and how other depths become 24 bits.
 * Most tests keep a copy of the picture, run the call and compare byte by byte, with Shifted
 * giving the expected value independently of the code under test. The two parameterised suites
 * hold their inputs and expected results in tables, so a new case is one more entry.
 */
#include "capture/brightness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace capzelt {
namespace {

// A 24-bit picture whose every byte differs: pixel (x, y) = (b, g, r) with b = 10 + 3 * (x + 7y).
Bitmap Numbered(int w, int h) {
  // The factor 7 keeps pixel numbers unique only up to 7 columns. The largest byte in a 5 x 4
  // picture is 10 + 3 * 25 + 2 = 87, so the small shifts used with these pictures never saturate.
  Bitmap b(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) b.Row(y)[3 * x + c] = uint8_t(10 + 3 * (x + 7 * y) + c);
  return b;
}

// Adds in 64 bits, because 255 + INT_MAX would overflow an int.
uint8_t Shifted(int v, int delta) { return uint8_t(std::clamp(int64_t(v) + delta, int64_t(0), int64_t(255))); }

struct PixelCase {
  int delta;
  uint8_t blue, green, red;  // what (10, 100, 200) becomes
};

class ChangeBrightnessPixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ChangeBrightnessPixel, ShiftsEveryChannelAndSaturates) {
  const PixelCase c = GetParam();
  Bitmap b(2, 1, 24);  // the second pixel stays white
  b.Row(0)[0] = 10, b.Row(0)[1] = 100, b.Row(0)[2] = 200;
  ASSERT_TRUE(ChangeBrightness(b, 0, 0, 2, 1, c.delta));
  EXPECT_EQ(b.Row(0)[0], c.blue);
  EXPECT_EQ(b.Row(0)[1], c.green);
  EXPECT_EQ(b.Row(0)[2], c.red);
  // The white pixel shows saturation at the top: it stays 255 for a positive delta and becomes 191
  // for -64.
  for (int i = 3; i < 6; ++i) EXPECT_EQ(b.Row(0)[i], Shifted(255, c.delta));
  EXPECT_EQ(b.Row(0)[6], 0xFF) << "the row's fill is never touched";
}

// With 64, red is 200 + 64 = 264 and stops at 255; with -64, blue is 10 - 64 and stops at 0. The
// INT_MIN and INT_MAX cases catch arithmetic that overflows before it clamps.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeBrightnessPixel,
                         ::testing::Values(PixelCase{-64, 0, 36, 136}, PixelCase{64, 74, 164, 255},
                                           PixelCase{0, 10, 100, 200}, PixelCase{-10, 0, 90, 190},
                                           PixelCase{55, 65, 155, 255}, PixelCase{-300, 0, 0, 0},
                                           PixelCase{300, 255, 255, 255},
                                           PixelCase{INT_MIN, 0, 0, 0},
                                           PixelCase{INT_MAX, 255, 255, 255}));

// The corners may come in either order, while `covered` is always ordered, with right and bottom
// exclusive. An empty `covered` means no pixel may change.
struct RectCase {
  int x1, y1, x2, y2;
  Rect covered;  // the pixels that must change, all others must not
};

class ChangeBrightnessRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(ChangeBrightnessRect, ChangesExactlyTheRectangleWhateverTheCornerOrder) {
  const RectCase c = GetParam();
  const Bitmap before = Numbered(5, 4);
  Bitmap b = before;
  // A delta of 1 also exposes a pixel handled twice, since it would rise by 2.
  EXPECT_TRUE(ChangeBrightness(b, c.x1, c.y1, c.x2, c.y2, 1));
  ASSERT_EQ(b.bitsPerPixel, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool in = x >= c.covered.left && x < c.covered.right && y >= c.covered.top &&
                      y < c.covered.bottom;
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(b.Row(y)[3 * x + ch], before.Row(y)[3 * x + ch] + (in ? 1 : 0))
            << x << "," << y;
    }
  for (int y = 0; y < 4; ++y)  // the fill after 15 bytes of each row
    EXPECT_EQ(b.Row(y)[15], before.Row(y)[15]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeBrightnessRect,
                         ::testing::Values(RectCase{1, 1, 3, 3, {1, 1, 3, 3}},
                                           RectCase{3, 3, 1, 1, {1, 1, 3, 3}},
                                           RectCase{3, 1, 1, 3, {1, 1, 3, 3}},
                                           RectCase{1, 3, 3, 1, {1, 1, 3, 3}},
                                           RectCase{0, 0, 5, 4, {0, 0, 5, 4}},  // once each
                                           RectCase{5, 4, 0, 0, {0, 0, 5, 4}},
                                           RectCase{2, 0, 2, 4, {}},  // X1 = X2
                                           RectCase{0, 3, 5, 3, {}},  // Y1 = Y2
                                           // columns beyond the width are cut to it
                                           RectCase{3, 0, 9, 1, {3, 0, 5, 1}}));

TEST(ChangeBrightness, RowsPastTheBottomFailAfterChangingTheRowsInside) {
  const Bitmap before = Numbered(3, 4);
  Bitmap b = before;
  // Rows 2 to 5 are asked for and the picture ends at row 3, so rows 2 and 3 are darkened although
  // the call returns false.
  EXPECT_FALSE(ChangeBrightness(b, 0, 2, 3, 6, -5));
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b.Row(y)[i], Shifted(before.Row(y)[i], y >= 2 ? -5 : 0));
}

TEST(ChangeBrightness, ARowAboveTheTopFailsAtOnce) {
  const Bitmap before = Numbered(3, 4);
  Bitmap b = before;
  // Unlike rows past the bottom, a negative row leaves even rows 0 and 1 as they were.
  EXPECT_FALSE(ChangeBrightness(b, 0, 2, 3, -1, -5));  // rows -1 ... 1
  EXPECT_EQ(b.pixels, before.pixels);
}

TEST(ChangeBrightness, ConvertsToTwentyFourBitsKeepingThePixels) {
  struct Case {
    Bitmap in;
    uint8_t blue, green, red;  // of pixel (1, 0), unchanged by the empty rectangle
  };
  std::vector<Case> cases;
  {
    // The fourth byte of each pixel, here 44, has no place in 24 bits and is dropped.
    Bitmap b(2, 1, 32);
    const uint8_t px[] = {1, 2, 3, 4, 11, 22, 33, 44};
    std::copy(std::begin(px), std::end(px), b.pixels.begin());
    cases.push_back({b, 11, 22, 33});
  }
  {
    // The 5-bit blue 8 widens to 66 of 255, and the full 31 to 255. The low byte of the pixel is
    // stored first.
    Bitmap b(2, 1, 16);  // 5-5-5: red 31, green 0, blue 8 = 0x7C08
    b.Row(0)[2] = 0x08, b.Row(0)[3] = 0x7C;
    cases.push_back({b, 66, 0, 255});
  }
  {
    Bitmap b(2, 1, 8);
    // A palette entry is in blue, green, red order, like the pixels.
    b.palette[7] = {5, 6, 7, 0};
    b.Row(0)[1] = 7;
    cases.push_back({b, 5, 6, 7});
  }
  {
    Bitmap b(2, 1, 1);  // grey-scale palette: index 1 is white
    // The highest bit is pixel 0, so 0x40 sets pixel 1.
    b.Row(0)[0] = 0x40;
    cases.push_back({b, 255, 255, 255});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.in.bitsPerPixel);
    Bitmap b = c.in;
    // X1 equals X2, so the delta of -64 reaches no pixel and only the conversion shows.
    EXPECT_TRUE(ChangeBrightness(b, 1, 0, 1, 1, -64));
    ASSERT_EQ(b.bitsPerPixel, 24);
    ASSERT_EQ(b.width, 2);
    ASSERT_EQ(b.height, 1);
    EXPECT_EQ(b.Row(0)[3], c.blue);
    EXPECT_EQ(b.Row(0)[4], c.green);
    EXPECT_EQ(b.Row(0)[5], c.red);
  }
}

TEST(ChangeBrightness, LongRowsSaturateLikeShortOnes) {
  // Wide enough for the block loop and its tail: every byte value, both directions.
  Bitmap b(300, 2, 24);
  // 7 and 256 share no factor, so each run of 256 bytes holds every value once.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 900; ++i) b.Row(y)[i] = uint8_t(i * 7 + y);
  const Bitmap before = b;
  ASSERT_TRUE(ChangeBrightness(b, 0, 0, 300, 1, -64));
  // Each call covers one row, so row 0 also shows that the second call left it alone.
  ASSERT_TRUE(ChangeBrightness(b, 0, 1, 300, 2, 64));
  for (int i = 0; i < 900; ++i) {
    ASSERT_EQ(b.Row(0)[i], Shifted(before.Row(0)[i], -64)) << i;
    ASSERT_EQ(b.Row(1)[i], Shifted(before.Row(1)[i], 64)) << i;
  }
}

TEST(ChangeBrightness, AnUnknownDepthFailsWithThePixelsUntouched) {
  Bitmap b(2, 2, 32);
  // Only the field changes; the buffer keeps its 32-bit size, so the call has to refuse on the
  // depth alone.
  b.bitsPerPixel = 12;
  const std::vector<uint8_t> before = b.pixels;
  EXPECT_FALSE(ChangeBrightness(b, 0, 0, 1, 1, -64));
  EXPECT_EQ(b.bitsPerPixel, 12);
  EXPECT_EQ(b.pixels, before);
}

}  // namespace
}  // namespace capzelt
