#pragma once
// A captured picture in memory: top-down rows in the layout of a Windows DIB
// (blue, green, red[, unused] per pixel; palette indexes for 8 bits per pixel or fewer).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/geometry.h"

namespace capzelt {

struct PaletteEntry {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;                // 1, 4, 8, 16 (5-5-5), 24 or 32
  std::vector<uint8_t> pixels;          // height * Stride() bytes, top row first
  std::vector<PaletteEntry> palette;    // 2^bitsPerPixel entries for 8 bits per pixel or fewer

  Bitmap() = default;
  // A white picture of the given size (all bits set: white in every direct-colour layout;
  // paletted pictures get a grey-scale palette whose last entry is white).
  Bitmap(int w, int h, int bpp = 32);

  static size_t StrideFor(int w, int bpp) { return ((size_t(w) * bpp + 31) / 32) * 4; }
  size_t Stride() const { return StrideFor(width, bitsPerPixel); }
  uint8_t* Row(int y) { return pixels.data() + size_t(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels.data() + size_t(y) * Stride(); }
  bool Empty() const { return width <= 0 || height <= 0; }
};

// `area` of `source` (bytes per pixel a whole number) in a new picture of the same depth and
// palette, white where the area leaves the source.
Bitmap CopyArea(const Bitmap& source, const Rect& area);

// Sets the pixels of `r` (cut to the picture, 32 bits per pixel) to the colour 0xRRGGBB, the
// fourth byte to 0.
void Fill(Bitmap& picture, const Rect& r, uint32_t rgb);

}  // namespace capzelt
