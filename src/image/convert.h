#pragma once
// Pixel-format conversion of a whole picture, and the darkening row kernel of the region
// overlay.
#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"

namespace capzelt {

// The same picture at 24 or 32 bits per pixel (blue, green, red[, 0]). Depths 1, 4, 8
// (palette), 16 (5-5-5), 24 and 32 are understood; false for any other, `out` untouched.
bool ConvertBitmap(const Bitmap& in, int bitsPerPixel, Bitmap& out);

// dst[i] = src[i] lowered by `amount` (0..255), not below 0.
void DarkenBytes(const uint8_t* src, uint8_t* dst, size_t count, uint8_t amount);

}  // namespace capzelt
