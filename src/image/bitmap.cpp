#include "image/bitmap.h"

namespace capzelt {

Bitmap::Bitmap(int w, int h, int bpp) : width(w), height(h), bitsPerPixel(bpp) {
  if (w < 0 || h < 0) width = height = 0;
  pixels.assign(Stride() * size_t(height), 0xFF);
  if (bpp <= 8) {
    const int n = 1 << bpp;
    palette.resize(n);
    for (int i = 0; i < n; ++i) {
      const uint8_t v = uint8_t(i * 255 / (n - 1));
      palette[i] = {v, v, v, 0};
    }
  }
}

}  // namespace capzelt
