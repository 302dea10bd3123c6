/*
 * Allocates white pictures, copies a rectangle out of one and paints a rectangle in one. Both
 * rectangle functions first cut the area to the picture, so coordinates outside it never reach a
 * row.
 */
#include "image/bitmap.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace capzelt {

Bitmap::Bitmap(int w, int h, int bpp) : width(w), height(h), bitsPerPixel(bpp) {
  // One negative side empties the picture on both sides, so the size product below starts from
  // zero.
  if (w < 0 || h < 0) width = height = 0;
  if (height > 0 && Stride() > SIZE_MAX / size_t(height)) throw std::bad_alloc();
  pixels.assign(Stride() * size_t(height), 0xFF);
  if (bpp <= 8) {
    const int n = 1 << bpp;
    palette.resize(n);
    for (int i = 0; i < n; ++i) {
      // Spreads the greys evenly up to 255: at 4 bits, index 1 gives 1 * 255 / 15 = 17.
      const uint8_t v = uint8_t(i * 255 / (n - 1));
      palette[i] = {v, v, v, 0};
    }
  }
}

Bitmap CopyArea(const Bitmap& source, const Rect& area) {
  if (source.bitsPerPixel % 8 != 0) throw std::invalid_argument("CopyArea: depth below a byte");
  Bitmap out(area.Width(), area.Height(), source.bitsPerPixel);
  out.palette = source.palette;
  const Rect inside = area.Intersect({0, 0, source.width, source.height});
  if (inside.Empty() || out.Empty()) return out;
  const size_t bpp = size_t(source.bitsPerPixel / 8);
  const size_t bytes = size_t(inside.Width()) * bpp;
  // With area.left = -3, inside.left is 0 and the copy starts at column 3 of `out`.
  for (int y = inside.top; y < inside.bottom; ++y)
    std::memcpy(out.Row(y - area.top) + size_t(inside.left - area.left) * bpp,
                source.Row(y) + size_t(inside.left) * bpp, bytes);
  return out;
}

void Fill(Bitmap& picture, const Rect& r, uint32_t rgb) {
  const Rect in = r.Intersect({0, 0, picture.width, picture.height});
  for (int y = in.top; y < in.bottom; ++y) {
    uint8_t* p = picture.Row(y) + size_t(in.left) * 4;
    for (int x = in.left; x < in.right; ++x, p += 4)
      p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 0;
  }
}

}  // namespace capzelt
