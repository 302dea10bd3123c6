#include "ocr/prepare.h"

#include <algorithm>
#include <cstdlib>

#include "image/convert.h"

namespace capzelt::ocr {

namespace {

// A pixel this far from the background counts as ink: smoothing leaves fainter fringes, which
// must not join two lines into one.
constexpr int kInkContrast = 48;
// The line height (in ink rows, enlarged) to reach: smaller text binarizes badly, and the
// engine's time grows with the pixels. Measured (bench/ocr/accuracy.py): 20 loses Chinese and
// mixed lines at 14 px and above; 44 loses 12 px Chinese and takes a tenth longer than 30.
constexpr int kTargetRunHeight = 30;

}  // namespace

GreyPicture ToGrey(const Bitmap& picture) {
  const Bitmap* source = &picture;
  Bitmap converted;
  if (picture.bitsPerPixel != 24 && picture.bitsPerPixel != 32) {
    if (!ConvertBitmap(picture, 32, converted)) return {};
    source = &converted;
  }
  if (source->Empty()) return {};
  const int step = source->bitsPerPixel / 8;
  GreyPicture grey(source->width, source->height);
  for (int y = 0; y < grey.height; ++y) {
    const uint8_t* in = source->Row(y);
    uint8_t* out = grey.Row(y);
    for (int x = 0; x < grey.width; ++x, in += step)  // blue, green, red: Rec. 601 weights
      out[x] = uint8_t((in[0] * 29 + in[1] * 150 + in[2] * 77 + 128) >> 8);
  }
  return grey;
}

uint8_t Background(const GreyPicture& picture) {
  size_t count[256] = {};
  for (uint8_t v : picture.pixels) ++count[v];
  return uint8_t(std::max_element(std::begin(count), std::end(count)) - std::begin(count));
}

namespace {

bool Near(int a, int b) { return std::abs(a - b) <= kInkContrast; }

// The columns of rows [top, bottom) that are one colour from top to bottom: a frame or a panel's
// edge beside the text, never the text itself.
std::vector<bool> UniformColumns(const GreyPicture& picture, int top, int bottom) {
  std::vector<bool> uniform(size_t(picture.width), true);
  for (int y = top + 1; y < bottom; ++y) {
    const uint8_t *row = picture.Row(y), *first = picture.Row(top);
    for (int x = 0; x < picture.width; ++x)
      if (uniform[size_t(x)] && !Near(row[x], first[x])) uniform[size_t(x)] = false;
  }
  return uniform;
}

}  // namespace

std::vector<bool> InkRows(const GreyPicture& picture, uint8_t background) {
  std::vector<bool> ink(size_t(picture.height), false);
  const std::vector<bool> uniform = UniformColumns(picture, 0, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.Row(y);
    // Text stands out from the background outside the one-colour columns, on a row of more
    // than one colour: a frame's side is no text, nor a row of a frame's colour.
    bool standsOut = false, oneColour = true;
    for (int x = 0; x < picture.width && !(standsOut && !oneColour); ++x) {
      standsOut = standsOut || (!uniform[size_t(x)] && !Near(row[x], background));
      oneColour = oneColour && Near(row[x], row[0]);
    }
    ink[size_t(y)] = standsOut && !oneColour;
  }
  return ink;
}

std::vector<int> ColumnGaps(const GreyPicture& picture, uint8_t background, int top, int bottom,
                            int minWidth) {
  top = std::clamp(top, 0, picture.height);
  bottom = std::clamp(bottom, top, picture.height);
  std::vector<int> gaps;
  if (bottom <= top) return gaps;
  // One colour over the whole picture, not only the line: a stroke may fill the line's rows.
  const std::vector<bool> uniform = UniformColumns(picture, 0, picture.height);
  int lastInk = -1;
  for (int x = 0; x < picture.width; ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink && !uniform[size_t(x)]; ++y)
      ink = !Near(picture.Row(y)[x], background);
    if (!ink) continue;
    if (lastInk >= 0 && x - lastInk - 1 >= minWidth) gaps.push_back((lastInk + 1 + x) / 2);
    lastInk = x;
  }
  return gaps;
}

Columns TextColumns(const GreyPicture& picture, uint8_t background) {
  const std::vector<bool> uniform = UniformColumns(picture, 0, picture.height);
  auto frame = [&](int x) {
    return uniform[size_t(x)] && picture.height > 0 && !Near(picture.Row(0)[x], background);
  };
  Columns c{0, picture.width};
  while (c.first < c.last && frame(c.first)) ++c.first;
  while (c.last > c.first && frame(c.last - 1)) --c.last;
  return c;
}

int TypicalRunHeight(const std::vector<bool>& inkRows) {
  std::vector<int> runs;
  int run = 0;
  for (bool ink : inkRows) {
    if (ink) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run) runs.push_back(run);
  if (runs.empty()) return 0;
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  return runs[runs.size() / 2];
}

int ScaleFor(int runHeight) {
  if (runHeight <= 0) return 1;
  return std::clamp((kTargetRunHeight + runHeight / 2) / runHeight, 1, 4);
}

GreyPicture PrepareBand(const GreyPicture& picture, int top, int bottom, Columns columns,
                        int scale, int margin) {
  top = std::clamp(top, 0, picture.height);
  bottom = std::clamp(bottom, top, picture.height);
  columns.first = std::clamp(columns.first, 0, picture.width);
  columns.last = std::clamp(columns.last, columns.first, picture.width);
  const int w = columns.last - columns.first, h = bottom - top;
  if (w == 0 || h == 0) return GreyPicture(2 * margin, 2 * margin);
  // Polarity per band: a dark panel below a light one is read the right way round too.
  GreyPicture part(w, h);
  for (int y = 0; y < h; ++y)
    std::copy(picture.Row(top + y) + columns.first, picture.Row(top + y) + columns.last,
              part.Row(y));
  const uint8_t background = Background(part);
  const bool invert = background < 128;
  // The margin continues the background, so that it adds no edge of its own.
  GreyPicture band(w * scale + 2 * margin, h * scale + 2 * margin,
                   uint8_t(invert ? 255 - background : background));
  auto at = [&](int x, int y) {
    const uint8_t v = part.Row(std::clamp(y, 0, h - 1))[std::clamp(x, 0, w - 1)];
    return invert ? 255 - v : int(v);
  };
  for (int y = 0; y < h * scale; ++y) {
    // The centre of the enlarged pixel, in the source's pixels (fixed point, 1/256).
    const int sy = ((2 * y + 1) * 256 / (2 * scale)) - 128;
    const int y0 = sy >> 8, fy = sy & 255;
    uint8_t* out = band.Row(margin + y) + margin;
    for (int x = 0; x < w * scale; ++x) {
      const int sx = ((2 * x + 1) * 256 / (2 * scale)) - 128;
      const int x0 = sx >> 8, fx = sx & 255;
      const int upper = at(x0, y0) * (256 - fx) + at(x0 + 1, y0) * fx;
      const int lower = at(x0, y0 + 1) * (256 - fx) + at(x0 + 1, y0 + 1) * fx;
      out[x] = uint8_t((upper * (256 - fy) + lower * fy + (1 << 15)) >> 16);
    }
  }
  return band;
}

}  // namespace capzelt::ocr
