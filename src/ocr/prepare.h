#pragma once
// The picture made ready for the engine. Screen text is small, smoothed and often light on dark,
// which the engine, made for scanned pages, reads badly: it gets dark text on white, enlarged
// until a line is about as tall as the lines it was trained on, with a blank margin around.
#include <cstdint>
#include <vector>

#include "image/bitmap.h"

namespace capzelt::ocr {

struct GreyPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height, top row first
  GreyPicture() = default;
  GreyPicture(int w, int h, uint8_t fill = 255)
      : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  uint8_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
  const uint8_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
};

// The picture's luminance; depths other than 24 and 32 bits are converted first. A depth that
// cannot be converted gives an empty picture.
GreyPicture ToGrey(const Bitmap& picture);
// The level of the most pixels: the background of screen text.
uint8_t Background(const GreyPicture& picture);
// Which rows (top to bottom) hold text: a pixel that stands out from `background` beside one of
// the background or of another colour. Columns of one colour from top to bottom (a frame, the
// edge of the next window caught in the selection) and rows of one colour count for nothing.
std::vector<bool> InkRows(const GreyPicture& picture, uint8_t background);
// The middles of the runs of blank columns of rows [top, bottom) at least `minWidth` wide that
// lie between columns of ink; columns of one colour over the whole picture count as blank.
std::vector<int> ColumnGaps(const GreyPicture& picture, uint8_t background, int top, int bottom,
                            int minWidth);
// The columns [first, last) between the picture's edges' runs of columns of one colour other
// than `background` (a frame, another window caught at the side): where text may be. The
// background's own columns stay: the engine reads better with room around the text.
struct Columns {
  int first = 0, last = 0;
};
Columns TextColumns(const GreyPicture& picture, uint8_t background);
// The usual height of a run of ink rows (the median), 0 without any.
int TypicalRunHeight(const std::vector<bool>& inkRows);
// The enlargement for text whose lines are `runHeight` rows tall (1 to 4).
int ScaleFor(int runHeight);

// Rows [top, bottom) of `columns` of `picture` as the engine wants them: dark on light
// (inverted when the background is dark), enlarged `scale` times (bilinear) and with `margin`
// rows and columns of the background around them.
GreyPicture PrepareBand(const GreyPicture& picture, int top, int bottom, Columns columns,
                        int scale, int margin);

}  // namespace capzelt::ocr
