#include "capture/brightness.h"

#include <algorithm>
#include <new>
#include <utility>

namespace capzelt {

namespace brightness_rows {

namespace {

// The byte loops run in blocks of a fixed length, which the compiler turns wholly into vector
// code even where it refuses loops that need a scalar remainder (GCC at -O2); the remainder
// is the short tail loop.
constexpr size_t kBlock = 32;

inline uint8_t Lower(uint8_t v, uint8_t amount) { return uint8_t(std::max(v, amount) - amount); }
inline uint8_t Raise(uint8_t v, uint8_t amount) {
  return uint8_t(std::min(v, uint8_t(255 - amount)) + amount);
}

void LowerInPlace(uint8_t* p, size_t count, uint8_t amount) {
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) p[i + k] = Lower(p[i + k], amount);
  for (; i < count; ++i) p[i] = Lower(p[i], amount);
}

void RaiseInPlace(uint8_t* p, size_t count, uint8_t amount) {
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) p[i + k] = Raise(p[i + k], amount);
  for (; i < count; ++i) p[i] = Raise(p[i], amount);
}

}  // namespace

void ShiftBytes(uint8_t* bytes, size_t count, int delta) {
  if (delta <= 0) {
    const long long amount = std::min(-static_cast<long long>(delta), 255LL);
    if (amount != 0) LowerInPlace(bytes, count, uint8_t(amount));
  } else {
    RaiseInPlace(bytes, count, uint8_t(std::min(delta, 255)));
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

// One row of any understood depth to blue-green-red pixels `N` bytes apart (3 or 4; the fourth
// byte is 0).
template <int N>
void ConvertRow(const Bitmap& in, int y, uint8_t* __restrict out) {
  const uint8_t* __restrict src = in.Row(y);
  const int w = in.width;
  auto put = [&](int x, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = out + size_t(x) * N;
    p[0] = b, p[1] = g, p[2] = r;
    if constexpr (N == 4) p[3] = 0;
  };
  auto putIndex = [&](int x, unsigned index) {
    const PaletteEntry e = index < in.palette.size() ? in.palette[index] : PaletteEntry{};
    put(x, e.blue, e.green, e.red);
  };
  switch (in.bitsPerPixel) {
    case 32:
      for (int x = 0; x < w; ++x) put(x, src[4 * x], src[4 * x + 1], src[4 * x + 2]);
      break;
    case 24:
      for (int x = 0; x < w; ++x) put(x, src[3 * x], src[3 * x + 1], src[3 * x + 2]);
      break;
    case 16:  // 5-5-5, blue in the low bits; 0 stays 0 and 31 becomes 255
      for (int x = 0; x < w; ++x) {
        const unsigned v = unsigned(src[2 * x]) | (unsigned(src[2 * x + 1]) << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        put(x, uint8_t((b << 3) | (b >> 2)), uint8_t((g << 3) | (g >> 2)),
            uint8_t((r << 3) | (r >> 2)));
      }
      break;
    case 8:
      for (int x = 0; x < w; ++x) putIndex(x, src[x]);
      break;
    case 4:
      for (int x = 0; x < w; ++x) putIndex(x, (src[x / 2] >> (x % 2 ? 0 : 4)) & 15);
      break;
    case 1:
      for (int x = 0; x < w; ++x) putIndex(x, (src[x / 8] >> (7 - x % 8)) & 1);
      break;
  }
}

bool Understood(const Bitmap& b) {
  switch (b.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32:
      return b.width >= 0 && b.height >= 0 && b.pixels.size() >= b.Stride() * size_t(b.height);
    default:
      return false;
  }
}

}  // namespace

bool ConvertBitmap(const Bitmap& in, int bitsPerPixel, Bitmap& out) {
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || !Understood(in)) return false;
  try {
    Bitmap converted;
    converted.width = in.width;
    converted.height = in.height;
    converted.bitsPerPixel = bitsPerPixel;
    converted.pixels.resize(converted.Stride() * size_t(in.height));
    for (int y = 0; y < in.height; ++y) {
      if (bitsPerPixel == 24) ConvertRow<3>(in, y, converted.Row(y));
      else ConvertRow<4>(in, y, converted.Row(y));
    }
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
  const int left = std::clamp(std::min(X1, X2), 0, bitmap.width);
  const int right = std::clamp(std::max(X1, X2), 0, bitmap.width);
  const size_t offset = size_t(left) * 3, count = size_t(right - left) * 3;
  for (int r = std::min(Y1, Y2), end = std::max(Y1, Y2); r < end; ++r) {
    if (r < 0 || r >= bitmap.height) return false;
    brightness_rows::ShiftBytes(bitmap.Row(r) + offset, count, Delta);
  }
  return true;
}

}  // namespace capzelt
