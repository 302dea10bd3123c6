#pragma once
// A frozen screen whose pixels all differ, in every channel, and a pixel of a 32-bit picture.
#include <cstdint>

#include "image/bitmap.h"

namespace capzelt::test {

inline Bitmap PatternPicture(int w, int h) {
  Bitmap b(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Row(y) + 4 * x;
      p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(y * 5 + x * 3), p[2] = uint8_t(x ^ y), p[3] = 0;
    }
  return b;
}

inline uint32_t PixelOf(const Bitmap& b, int x, int y) {  // 0xRRGGBB
  const uint8_t* p = b.Row(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

}  // namespace capzelt::test
