#pragma once
// A picture in the clipboard's bitmap form (CF_DIB): a BITMAPINFOHEADER, then the pixels as
// 24-bit blue-green-red rows, bottom row first, each filled with zero bytes to a multiple of
// four. 24 bits and not the screen's 32: programs that paste take the unused fourth byte of a
// 32-bit DIB for transparency, and ours is 0.
#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"

namespace capzelt {

// The bytes the DIB takes; 0 when the bitmap has no pixels, a depth the writers do not know,
// or more pixels than a DIB's 32-bit sizes can describe.
size_t PackedDibSize(const Bitmap& bitmap);

// Writes the DIB into `out`, PackedDibSize(bitmap) bytes.
void WritePackedDib(const Bitmap& bitmap, uint8_t* out);

}  // namespace capzelt
