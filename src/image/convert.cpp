#include "image/convert.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "image/pixel_rows.h"

namespace capzelt {

namespace {

// The byte loop runs in blocks of a fixed length, which the compiler turns wholly into vector
// code even where it refuses loops that need a scalar remainder (GCC at -O2); the remainder
// is the short tail loop.
constexpr size_t kBlock = 32;

inline uint8_t Lower(uint8_t v, uint8_t amount) { return uint8_t(std::max(v, amount) - amount); }

bool Understood(const Bitmap& b) {
  return pixel_rows::SupportedDepth(b.bitsPerPixel) && b.width >= 0 && b.height >= 0 &&
         b.pixels.size() >= b.Stride() * size_t(b.height);
}

}  // namespace

void DarkenBytes(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count,
                 uint8_t amount) {
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) dst[i + k] = Lower(src[i + k], amount);
  for (; i < count; ++i) dst[i] = Lower(src[i], amount);
}

bool ConvertBitmap(const Bitmap& in, int bitsPerPixel, Bitmap& out) {
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || !Understood(in)) return false;
  try {
    Bitmap converted;
    converted.width = in.width;
    converted.height = in.height;
    converted.bitsPerPixel = bitsPerPixel;
    converted.pixels.resize(converted.Stride() * size_t(in.height));
    const pixel_rows::RgbRows rows(in);
    std::vector<uint8_t> rgb(size_t(in.width) * 3);
    const size_t step = size_t(bitsPerPixel / 8);
    for (int y = 0; y < in.height; ++y) {
      rows.Convert(y, rgb.data());
      uint8_t* dst = converted.Row(y);
      for (size_t x = 0; x < size_t(in.width); ++x) {  // red-green-blue to blue-green-red
        dst[step * x + 0] = rgb[3 * x + 2];
        dst[step * x + 1] = rgb[3 * x + 1];
        dst[step * x + 2] = rgb[3 * x + 0];
      }
    }
    out = std::move(converted);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace capzelt
