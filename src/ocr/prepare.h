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
// Which rows of `rows` (top to bottom, within the picture) hold a pixel that stands out from
// `background`: the rows of text.
std::vector<bool> InkRows(const GreyPicture& picture, uint8_t background);
// The middles of the runs of blank columns of rows [top, bottom) at least `minWidth` wide that
// lie between columns of ink.
std::vector<int> ColumnGaps(const GreyPicture& picture, uint8_t background, int top, int bottom,
                            int minWidth);
// The usual height of a run of ink rows (the median), 0 without any.
int TypicalRunHeight(const std::vector<bool>& inkRows);
// The enlargement for text whose lines are `runHeight` rows tall (1 to 4).
int ScaleFor(int runHeight);

// Rows [top, bottom) of `picture` as the engine wants them: dark on light (inverted when the
// background is dark), enlarged `scale` times (bilinear) and with `margin` rows and columns of
// white around them.
GreyPicture PrepareBand(const GreyPicture& picture, int top, int bottom, int scale, int margin);

}  // namespace capzelt::ocr
