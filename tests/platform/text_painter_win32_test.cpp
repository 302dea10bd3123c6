// The system's lettering, as the shapes drawn on a selection get it (under Wine: its own
// fonts, with the Chinese ones from the machine's fonts).
#include "platform/win32/text_painter_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace capzelt {
namespace {

struct Inked {
  int pixels = 0, partial = 0, top = -1, bottom = -1;
};

Inked Measure(const Bitmap& coverage) {
  Inked ink;
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x) {
      const uint8_t v = coverage.Row(y)[x];
      if (v == 0) continue;
      ++ink.pixels;
      ink.partial += v < 255;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y + 1;
    }
  return ink;
}

TEST(Win32TextPainter, LettersLatinAndChineseTextAntiAliased) {
  platform::Win32TextPainter painter;
  for (const std::string text : {"Ab", "中文"}) {
    SCOPED_TRACE(text);
    const Bitmap coverage = painter.Coverage(text, 24);
    ASSERT_EQ(coverage.bitsPerPixel, 8);
    EXPECT_GE(coverage.height, 24);
    EXPECT_GT(coverage.width, 12);
    const Inked ink = Measure(coverage);
    EXPECT_GT(ink.pixels, 30);
    EXPECT_GT(ink.partial, 0);
  }
}

TEST(Win32TextPainter, TwoLinesAreTallerThanOneAndEmptyTextIsNothing) {
  platform::Win32TextPainter painter;
  const Bitmap one = painter.Coverage("Ab", 20), two = painter.Coverage("Ab\n中文", 20);
  EXPECT_GT(two.height, one.height * 3 / 2);
  EXPECT_GT(Measure(two).bottom, one.height);  // the second line is inked below the first
  EXPECT_GT(painter.Coverage("Ab", 40).height, one.height * 3 / 2);
  EXPECT_TRUE(painter.Coverage("", 20).Empty());
}

}  // namespace
}  // namespace capzelt
