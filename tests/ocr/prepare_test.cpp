#include "ocr/prepare.h"

#include <gtest/gtest.h>

namespace capzelt::ocr {
namespace {

GreyPicture Picture(int w, int h, uint8_t background) { return GreyPicture(w, h, background); }

TEST(Prepare, GreyIsTheLuminance) {
  Bitmap b(3, 1, 32);
  const uint8_t px[] = {0, 0, 255, 0, /**/ 0, 255, 0, 0, /**/ 255, 0, 0, 0};  // red, green, blue
  std::copy(std::begin(px), std::end(px), b.pixels.begin());
  const GreyPicture g = ToGrey(b);
  ASSERT_EQ(g.width, 3);
  EXPECT_EQ(g.pixels, (std::vector<uint8_t>{77, 149, 29}));
  Bitmap palette(2, 1, 8);  // another depth is converted first
  palette.Row(0)[0] = 0;
  EXPECT_EQ(ToGrey(palette).pixels, (std::vector<uint8_t>{0, 255}));
}

TEST(Prepare, InkRowsIgnoreFaintFringes) {
  GreyPicture p = Picture(4, 4, 240);
  p.Row(1)[2] = 20;   // text: a single stroke ("1") is text too
  p.Row(3)[0] = 210;  // a smoothing fringe, close to the background
  EXPECT_EQ(Background(p), 240);
  EXPECT_EQ(InkRows(p, Background(p)), (std::vector<bool>{false, true, false, false}));
}

TEST(Prepare, ColumnGapsAreWideBlankRunsBetweenInk) {
  // Ink at columns 1, 4 and 12 of rows 1 to 2; a dot at column 8 below them.
  GreyPicture p = Picture(16, 4, 250);
  for (int x : {1, 4, 12}) p.Row(1)[x] = 0;
  p.Row(3)[8] = 0;
  EXPECT_EQ(ColumnGaps(p, 250, 1, 3, 3), (std::vector<int>{8}));     // 5..11; 2..3 too narrow
  EXPECT_EQ(ColumnGaps(p, 250, 1, 3, 2), (std::vector<int>{3, 8}));
  EXPECT_EQ(ColumnGaps(p, 250, 0, 4, 4), (std::vector<int>{}));      // the dot splits the gap
}

TEST(Prepare, AFrameAroundTheTextIsNoInk) {
  // A light picture in a dark frame two pixels wide (another window's colour round a
  // selection), a line of text in rows 4 and 5.
  GreyPicture p = Picture(12, 10, 240);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      if (x < 2 || x >= 10 || y < 2 || y >= 8) p.Row(y)[x] = 60;
  for (int y : {4, 5}) p.Row(y)[4] = p.Row(y)[7] = 0;
  EXPECT_EQ(InkRows(p, 240),
            (std::vector<bool>{false, false, false, false, true, true, false, false, false, false}));
  EXPECT_EQ(ColumnGaps(p, 240, 4, 6, 2), (std::vector<int>{6}));  // between the two strokes only
  EXPECT_EQ(TextColumns(p, 240).first, 2);  // the band the engine gets leaves the frame out
  EXPECT_EQ(TextColumns(p, 240).last, 10);
  EXPECT_EQ(TextColumns(Picture(6, 3, 240), 240).last, 6);  // but not the background
}

TEST(Prepare, ScaleFollowsTheTypicalLineHeight) {
  EXPECT_EQ(TypicalRunHeight({}), 0);
  // Runs of 2, 12 and 13 rows: the median is 12, a stray dot does not count.
  std::vector<bool> rows(40, false);
  for (int y : {0, 1}) rows[size_t(y)] = true;
  for (int y = 5; y < 17; ++y) rows[size_t(y)] = true;
  for (int y = 20; y < 33; ++y) rows[size_t(y)] = true;
  EXPECT_EQ(TypicalRunHeight(rows), 12);
  struct Case {
    int run, scale;
  };
  for (const Case& c : {Case{0, 1}, Case{6, 4}, Case{10, 3}, Case{12, 3}, Case{15, 2},
                        Case{18, 2}, Case{25, 1}, Case{90, 1}})
    EXPECT_EQ(ScaleFor(c.run), c.scale) << c.run;
}

TEST(Prepare, BandIsDarkOnLightEnlargedWithAMargin) {
  struct Case {
    const char* name;
    uint8_t background, ink;
    uint8_t wantBackground, wantInk;
  };
  for (const Case& c : {Case{"dark on light", 230, 10, 230, 10},
                        Case{"light on dark", 30, 220, 225, 35}}) {
    SCOPED_TRACE(c.name);
    GreyPicture p = Picture(4, 6, c.background);
    for (int y = 2; y < 4; ++y)
      for (int x = 1; x < 3; ++x) p.Row(y)[x] = c.ink;
    // Rows 1 to 4, twice as large, with 3 pixels around.
    const GreyPicture band = PrepareBand(p, 1, 5, {0, 4}, 2, 3);
    ASSERT_EQ(band.width, 4 * 2 + 6);
    ASSERT_EQ(band.height, 4 * 2 + 6);
    EXPECT_EQ(band.Row(0)[0], c.wantBackground);                  // the margin
    EXPECT_EQ(band.Row(3)[3], c.wantBackground);                  // the band's first row
    EXPECT_EQ(band.Row(3 + 2 * 1 + 1)[3 + 2 * 1 + 1], c.wantInk); // inside the ink
  }
}

}  // namespace
}  // namespace capzelt::ocr
