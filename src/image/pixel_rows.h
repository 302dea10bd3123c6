#pragma once
// Row conversions shared by the picture writers. A Bitmap row, whatever its depth, is turned
// into red-green-blue triples (JPEG, true-colour PNG) or into its bare palette indexes
// (paletted PNG, BMP). The loops are kept plain so that the compiler can vectorise them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/bitmap.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define CAPZELT_ROWS_SSSE3 1
#endif

namespace capzelt::pixel_rows {

// Bytes that `width` pixels occupy in a row, without the fill up to the stride.
inline size_t PackedRowBytes(int width, int bitsPerPixel) {
  return (size_t(width) * size_t(bitsPerPixel) + 7) / 8;
}

// Entry `index` of the bitmap's palette; black where the palette has fewer entries than
// its depth calls for.
inline PaletteEntry PaletteAt(const Bitmap& bitmap, int index) {
  return size_t(index) < bitmap.palette.size() ? bitmap.palette[size_t(index)] : PaletteEntry{};
}

// Copies the pixels of a paletted row (1, 4 or 8 bits per pixel) and clears the unused low
// bits of its last byte, so that what is written never depends on leftovers in the bitmap.
inline void CopyIndexRow(const uint8_t* src, uint8_t* dst, int width, int bitsPerPixel) {
  const size_t bytes = PackedRowBytes(width, bitsPerPixel);
  std::memcpy(dst, src, bytes);
  const int usedBits = int((size_t(width) * size_t(bitsPerPixel)) % 8);
  if (usedBits != 0) dst[bytes - 1] &= uint8_t(0xFF00u >> usedBits);
}

// Blue-green-red-unused to red-green-blue.
inline void Bgrx32ToRgb(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    dst[3 * x + 0] = src[4 * x + 2];
    dst[3 * x + 1] = src[4 * x + 1];
    dst[3 * x + 2] = src[4 * x + 0];
  }
}

#ifdef CAPZELT_ROWS_SSSE3
// The same with one byte shuffle per four pixels. Each step stores 16 bytes for 12, so it runs
// while the 4 extra bytes still fall inside the row; the next step overwrites them.
__attribute__((target("ssse3"))) inline void Bgrx32ToRgbSsse3(const uint8_t* src, uint8_t* dst,
                                                              size_t width) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  size_t x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(p, order));
  }
  Bgrx32ToRgb(src + 4 * x, dst + 3 * x, width - x);
}
#endif

using RowFunction = void (*)(const uint8_t*, uint8_t*, size_t);

// The fastest 32-bit conversion this processor runs.
inline RowFunction Bgrx32ToRgbFunction() {
#ifdef CAPZELT_ROWS_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return Bgrx32ToRgbSsse3;
#endif
  return Bgrx32ToRgb;
}

// Blue-green-red to red-green-blue.
inline void Bgr24ToRgb(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    dst[3 * x + 0] = src[3 * x + 2];
    dst[3 * x + 1] = src[3 * x + 1];
    dst[3 * x + 2] = src[3 * x + 0];
  }
}

// 5-5-5 (bit 15 unused, blue in the low bits) to red-green-blue; each 5-bit value is widened
// by repeating its high bits below it, so that 0 stays 0 and 31 becomes 255.
inline void Rgb555ToRgb(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    const unsigned v = unsigned(src[2 * x]) | (unsigned(src[2 * x + 1]) << 8);
    const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    dst[3 * x + 0] = uint8_t((r << 3) | (r >> 2));
    dst[3 * x + 1] = uint8_t((g << 3) | (g >> 2));
    dst[3 * x + 2] = uint8_t((b << 3) | (b >> 2));
  }
}

// Turns rows of one bitmap into red-green-blue triples, top row first.
class RgbRows {
 public:
  explicit RgbRows(const Bitmap& bitmap) : bitmap_(bitmap), bgrx32_(Bgrx32ToRgbFunction()) {
    if (bitmap.bitsPerPixel <= 8) {
      for (int i = 0; i < (1 << bitmap.bitsPerPixel); ++i) {
        const PaletteEntry e = PaletteAt(bitmap, i);
        colours_[size_t(3 * i) + 0] = e.red;
        colours_[size_t(3 * i) + 1] = e.green;
        colours_[size_t(3 * i) + 2] = e.blue;
      }
    }
  }

  // Fills `rgb` with width * 3 bytes for row `y`.
  void Convert(int y, uint8_t* rgb) const {
    const uint8_t* src = bitmap_.Row(y);
    const size_t width = size_t(bitmap_.width);
    switch (bitmap_.bitsPerPixel) {
      case 32: bgrx32_(src, rgb, width); break;
      case 24: Bgr24ToRgb(src, rgb, width); break;
      case 16: Rgb555ToRgb(src, rgb, width); break;
      case 8:
        for (size_t x = 0; x < width; ++x) Put(rgb + 3 * x, src[x]);
        break;
      case 4:
        for (size_t x = 0; x < width; ++x) Put(rgb + 3 * x, (src[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        break;
      case 1:
        for (size_t x = 0; x < width; ++x) Put(rgb + 3 * x, (src[x / 8] >> (7 - x % 8)) & 1);
        break;
    }
  }

 private:
  void Put(uint8_t* dst, unsigned index) const { std::memcpy(dst, &colours_[3 * index], 3); }

  const Bitmap& bitmap_;
  RowFunction bgrx32_;
  std::array<uint8_t, 3 * 256> colours_{};
};

// Depths the writers accept.
inline bool SupportedDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
  }
}

// A bitmap the writers can encode: a size, a supported depth and all its pixels present.
inline bool Encodable(const Bitmap& bitmap) {
  return !bitmap.Empty() && SupportedDepth(bitmap.bitsPerPixel) &&
         bitmap.pixels.size() >= bitmap.Stride() * size_t(bitmap.height);
}

}  // namespace capzelt::pixel_rows
