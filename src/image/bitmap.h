#pragma once
// A captured picture in memory: top-down rows in the layout of a Windows DIB
// (blue, green, red[, unused] per pixel; palette indexes for 8 bits per pixel or fewer).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace capzelt {

struct Rect {  // left/top inclusive, right/bottom exclusive
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }

  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // By its edges, so an empty rectangle anywhere inside counts too.
  bool Contains(const Rect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }

  // The part both rectangles cover; empty (not necessarily all zero) when they do not meet.
  Rect Intersect(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }

  // The rectangle with the corners (x1, y1) and (x2, y2), given in either order.
  static Rect Between(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }

  // What is left of this rectangle without `cut`: at most four rectangles, none empty — the
  // bands above and below cut's rows, then the parts left and right of it within its rows.
  struct Pieces;
  Pieces Subtract(const Rect& cut) const;
};

struct Rect::Pieces {
  Rect piece[4];
  int count = 0;
  const Rect* begin() const { return piece; }
  const Rect* end() const { return piece + count; }
};

inline Rect::Pieces Rect::Subtract(const Rect& cut) const {
  Pieces out;
  if (Empty()) return out;
  const Rect i = Intersect(cut);
  if (i.Empty()) {
    out.piece[out.count++] = *this;
    return out;
  }
  const Rect parts[] = {{left, top, right, i.top},
                        {left, i.bottom, right, bottom},
                        {left, i.top, i.left, i.bottom},
                        {i.right, i.top, right, i.bottom}};
  for (const Rect& p : parts)
    if (!p.Empty()) out.piece[out.count++] = p;
  return out;
}

struct Point {
  int x = 0, y = 0;
};

// Every screen-sized buffer asks here first: throws std::bad_alloc when `bytes` is more than
// the limit set for a test (none by default), as a refused allocation of that size would. A
// 32-bit program with a large virtual screen meets the real refusal; tests meet it on purpose.
void CheckPictureAllocation(size_t bytes);
void SetPictureAllocationLimit(size_t bytes);  // SIZE_MAX: no limit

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

}  // namespace capzelt
