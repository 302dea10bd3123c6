#pragma once
// What the region overlay shows beside its picture: the magnifier at the pointer and the size
// readout beside the selection. Both are small pictures of their own, placed inside the
// monitor under the pointer and sized by its scale, so that they can be painted over the
// overlay's picture and taken away again without touching it.
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "platform/desktop.h"

namespace capzelt {

struct Magnifier {
  static constexpr int kCells = 15;      // source pixels across; odd, so one is in the middle
  static constexpr int kZoom = 8;        // physical pixels per source pixel at 100 %
  static constexpr int kFrame = 1;       // a dark and a light line around it, at 100 %
  static constexpr int kDistance = 24;   // from the pointer's hot spot, clear of its picture

  // The square's place for the pointer at (x, y): below and right of it, on the other side of
  // it where that would leave `monitor`; inside `monitor` whenever it fits.
  static Rect Place(const platform::Monitor& monitor, int x, int y);

  // The picture for Place's square: the pixels around (x, y) of `frozen` (32 bits per pixel),
  // darkened by `darkening` outside `bright` and black outside the picture, each enlarged to
  // a square; the one at (x, y) ringed dark and light.
  static Bitmap Compose(const Bitmap& frozen, const Rect& bright, int darkening, int x, int y,
                        int dpi);
};

struct Readout {
  // The rectangle's size in pixels, e.g. "640 × 480" (UTF-8).
  static std::string Text(const Rect& selection);
  // The box for `text` beside `selection`: above it, else below it, else inside its top
  // left corner, moved sideways to stay in `monitor`; clear of `avoid` (a kept selection's
  // toolbar) where there is one, else above or below it, beside it or in a corner of the
  // monitor.
  static Rect Place(const platform::Monitor& monitor, const Rect& selection,
                    const std::string& text, const Rect& avoid = {});
  // Light digits on a dark box with a light frame: readable on any picture.
  static Bitmap Draw(const std::string& text, int dpi);
};

}  // namespace capzelt
