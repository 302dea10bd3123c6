/*
 * Shifts the blue, green and red bytes of a rectangle of a picture up or down, stopping at 0 and
 * 255. ChangeBrightness first brings the bitmap to 24 bits through ConvertBitmap, so that a row is
 * a plain run of colour bytes, and then hands each row's share to ShiftBytes. DarkenBytes lowers
 * from one buffer into another and leaves its source as it was.
 */
#include "capture/brightness.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "save/pixel_rows.h"

namespace capzelt {

namespace brightness_rows {

namespace {

// The byte loops run in blocks of a fixed length, which the compiler turns wholly into vector
// code even where it refuses loops that need a scalar remainder (GCC at -O2); the remainder
// is the short tail loop.
constexpr size_t kBlock = 32;

// Limiting before subtracting keeps the result in a byte: 10 lowered by 30 is max(10, 30) - 30 =
// 0, where a plain subtraction would wrap to 236.
inline uint8_t Lower(uint8_t v, uint8_t amount) { return uint8_t(std::max(v, amount) - amount); }
inline uint8_t Raise(uint8_t v, uint8_t amount) {
  return uint8_t(std::min(v, uint8_t(255 - amount)) + amount);
}

// p[i] = f(p[i]) for `count` bytes.
template <class F>
void MapInPlace(uint8_t* p, size_t count, F f) {
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) p[i + k] = f(p[i + k]);
  for (; i < count; ++i) p[i] = f(p[i]);
}

}  // namespace

void ShiftBytes(uint8_t* bytes, size_t count, int delta) {
  if (delta <= 0) {
    // Widened before the negation, because negating the smallest int would overflow; anything
    // beyond 255 acts as 255.
    const auto amount = uint8_t(std::min(-static_cast<long long>(delta), 255LL));
    if (amount != 0) MapInPlace(bytes, count, [amount](uint8_t v) { return Lower(v, amount); });
  } else {
    const auto amount = uint8_t(std::min(delta, 255));
    MapInPlace(bytes, count, [amount](uint8_t v) { return Raise(v, amount); });
  }
}

void DarkenBytes(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count,
                 uint8_t amount) {
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) dst[i + k] = Lower(src[i + k], amount);
  for (; i < count; ++i) dst[i] = Lower(src[i], amount);
}

}  // namespace brightness_rows

namespace {

bool Understood(const Bitmap& b) {
  return pixel_rows::SupportedDepth(b.bitsPerPixel) && b.width >= 0 && b.height >= 0 &&
         b.pixels.size() >= b.Stride() * size_t(b.height);
}

}  // namespace

bool ConvertBitmap(const Bitmap& in, int bitsPerPixel, Bitmap& out) {
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || !Understood(in)) return false;
  try {
    Bitmap converted;
    converted.width = in.width;
    converted.height = in.height;
    converted.bitsPerPixel = bitsPerPixel;
    // The loop below writes three bytes per pixel, so at 32 bits the fourth keeps the zero given
    // here.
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
    // Moved only once complete, so a failed allocation leaves the caller's bitmap as it was.
    out = std::move(converted);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ChangeBrightness(Bitmap& bitmap, int X1, int Y1, int X2, int Y2, int Delta) {
  if (!Understood(bitmap)) return false;
  if (bitmap.bitsPerPixel != 24) {
    Bitmap converted;
    if (!ConvertBitmap(bitmap, 24, converted)) return false;
    bitmap = std::move(converted);
  }
  // Corners 10 and 3 in a picture 8 wide give left 3 and right 8, thus offset 9 and count 15.
  const int left = std::clamp(std::min(X1, X2), 0, bitmap.width);
  const int right = std::clamp(std::max(X1, X2), 0, bitmap.width);
  const size_t offset = size_t(left) * 3, count = size_t(right - left) * 3;
  for (int r = std::min(Y1, Y2), end = std::max(Y1, Y2); r < end; ++r) {
    // Rows are not cut as columns are: a rectangle starting at row -1 fails at once with nothing
    // shifted.
    if (r < 0 || r >= bitmap.height) return false;
    brightness_rows::ShiftBytes(bitmap.Row(r) + offset, count, Delta);
  }
  return true;
}

}  // namespace capzelt
