#pragma once
// A synthetic document of text-like lines, the same wherever it is drawn: the stitching's unit
// tests and benchmark, and the GUI tests' scrolling window (which also writes it out whole as
// the picture a long capture of it must give). Line k fills the document's rows
// [20 k, 20 k + 20): 14 rows of 7 x 14 glyphs of random bits, then 6 empty rows.
#include <cstdint>
#include <cstring>

#include "image/bitmap.h"

namespace capzelt::test {

constexpr int kTextLine = 20;
constexpr uint32_t kInk = 0x202020;

inline uint32_t NextRandom(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

inline void PutPixel(Bitmap& b, int x, int y, uint32_t rgb) {
  uint8_t* p = b.Row(y) + 4 * x;
  p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 0;
}

// One line from `seed` whose top is at `top` of `b` (rows outside `b` are left out), its
// glyphs between `from` and at least half-way to `to`, with a space here and there.
inline void DrawTextLine(Bitmap& b, int top, uint32_t seed, int from, int to) {
  const int end = from + int(NextRandom(seed) % unsigned(to - from) / 2) + (to - from) / 2;
  for (int x = from; x + 7 <= end; x += 8) {
    if (NextRandom(seed) % 6 == 0) continue;
    for (int gy = 0; gy < 14; ++gy) {
      const uint32_t bits = NextRandom(seed);
      if (top + gy < 0 || top + gy >= b.height) continue;
      for (int gx = 0; gx < 7; ++gx)
        if (bits >> gx & 1) PutPixel(b, x + gx, top + gy, kInk);
    }
  }
}

inline uint32_t LineSeed(int line, uint32_t seed) { return uint32_t(line) * 2654435761u ^ seed; }

// The document's rows [first, first + count) drawn at row `at` of `b`, on white.
inline void DrawTextRows(Bitmap& b, int at, int first, int count, uint32_t seed) {
  for (int y = at; y < at + count; ++y) std::memset(b.Row(y), 0xFF, b.Stride());
  for (int line = first / kTextLine; line * kTextLine < first + count; ++line)
    DrawTextLine(b, at + line * kTextLine - first, LineSeed(line, seed), 4, b.width - 4);
}

}  // namespace capzelt::test
