/*
 * Checks that ConvertBitmap gives the right 24-bit colours from several depths and refuses an
 * unknown one, and that DarkenBytes subtracts without wrapping below zero. The conversion cases
 * are two pixels wide and look at the second, so a wrong step within the row is caught too.
 */
#include "image/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace capzelt {
namespace {

TEST(ConvertBitmap, ConvertsToTwentyFourBitsKeepingThePixels) {
  struct Case {
    Bitmap in;
    uint8_t blue, green, red;  // of pixel (1, 0)
  };
  std::vector<Case> cases;
  {
    Bitmap b(2, 1, 32);
    const uint8_t px[] = {1, 2, 3, 4, 11, 22, 33, 44};
    std::copy(std::begin(px), std::end(px), b.pixels.begin());
    cases.push_back({b, 11, 22, 33});
  }
  {
    Bitmap b(2, 1, 16);  // 5-5-5: red 31, green 0, blue 8 = 0x7C08
    b.Row(0)[2] = 0x08, b.Row(0)[3] = 0x7C;
    // Five bits widen to eight by repeating their top bits: 8 becomes 64 + 2 = 66, and 31 becomes
    // 255.
    cases.push_back({b, 66, 0, 255});
  }
  {
    Bitmap b(2, 1, 8);
    b.palette[7] = {5, 6, 7, 0};
    b.Row(0)[1] = 7;
    cases.push_back({b, 5, 6, 7});
  }
  {
    Bitmap b(2, 1, 1);  // grey-scale palette: index 1 is white
    // The leftmost pixel is the top bit, so 0x40 sets pixel 1.
    b.Row(0)[0] = 0x40;
    cases.push_back({b, 255, 255, 255});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.in.bitsPerPixel);
    Bitmap b;
    EXPECT_TRUE(ConvertBitmap(c.in, 24, b));
    ASSERT_EQ(b.bitsPerPixel, 24);
    ASSERT_EQ(b.width, 2);
    ASSERT_EQ(b.height, 1);
    EXPECT_EQ(b.Row(0)[3], c.blue);
    EXPECT_EQ(b.Row(0)[4], c.green);
    EXPECT_EQ(b.Row(0)[5], c.red);
  }
}

TEST(ConvertBitmap, AnUnknownDepthFailsWithTheOutputUntouched) {
  Bitmap b(2, 2, 32);
  // Changed after construction, so only the depth is wrong.
  b.bitsPerPixel = 12;
  Bitmap out(1, 1, 24);
  const Bitmap before = out;
  EXPECT_FALSE(ConvertBitmap(b, 24, out));
  EXPECT_EQ(out.bitsPerPixel, 24);
  EXPECT_EQ(out.pixels, before.pixels);
}

TEST(DarkenBytes, LongRunsSaturateLikeShortOnes) {
  // Long enough for the block loop and its tail: every byte value, several amounts.
  std::vector<uint8_t> src(900);
  // 7 shares no factor with 256, so any 256 bytes in a row hold every value once.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 7);
  for (const uint8_t amount : {0, 1, 64, 255}) {
    std::vector<uint8_t> dst(src.size(), 0xAA);
    DarkenBytes(src.data(), dst.data(), src.size() - 1, amount);
    for (size_t i = 0; i + 1 < src.size(); ++i)
      ASSERT_EQ(dst[i], std::max(0, src[i] - amount)) << i << " by " << int(amount);
    EXPECT_EQ(dst.back(), 0xAA) << "nothing past the count";
  }
}

}  // namespace
}  // namespace capzelt
