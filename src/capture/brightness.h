#pragma once
// Brightness shift of a rectangle of a picture, and the pixel-format conversions and row
// kernels it shares with the region overlay.
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

namespace capzelt {

// Adds `Delta` to the blue, green and red byte of every pixel of the rectangle with the corners
// (X1, Y1) and (X2, Y2), given in either order, saturating at 0 and 255; the larger coordinate
// of each pair is exclusive. The bitmap is first converted to 24 bits per pixel (pixels kept),
// and stays so, also when the rectangle is empty.
// Rows are worked top to bottom; a row outside the bitmap ends the pass with false, the rows
// before it staying changed. Columns are expected inside the bitmap; a range that leaves it is
// cut to the bitmap's width. False also when the bitmap's depth cannot be converted (pixels
// untouched). True when the whole rectangle was done.
bool ChangeBrightness(Bitmap& bitmap, int X1, int Y1, int X2, int Y2, int Delta);

// The same picture at 24 or 32 bits per pixel (blue, green, red[, 0]). Depths 1, 4, 8
// (palette), 16 (5-5-5), 24 and 32 are understood; false for any other, `out` untouched.
bool ConvertBitmap(const Bitmap& in, int bitsPerPixel, Bitmap& out);

namespace brightness_rows {

// Saturating shift of `count` bytes by `delta` (a negative delta darkens).
void ShiftBytes(uint8_t* bytes, size_t count, int delta);

// dst[i] = src[i] lowered by `amount` (0..255), not below 0.
void DarkenBytes(const uint8_t* src, uint8_t* dst, size_t count, uint8_t amount);

}  // namespace brightness_rows

}  // namespace capzelt
