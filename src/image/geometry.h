#pragma once
// Geometry in pixels, shared by every layer: rectangles, points and sizes on the virtual screen
// or in a picture, the distance between rectangles, and lengths at a monitor's scale.
#include <algorithm>
#include <cstdint>

namespace capzelt {

struct Point {
  int x = 0, y = 0;
};

struct Size {
  int width = 0, height = 0;
};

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

  // The smallest rectangle that holds both; an empty one adds nothing.
  Rect Union(const Rect& other) const {
    if (other.Empty()) return *this;
    if (Empty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  // Every side moved `by` pixels outwards (inwards for a negative `by`).
  Rect Inflate(int by) const { return {left - by, top - by, right + by, bottom + by}; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Point TopLeft() const { return {left, top}; }
  static Rect At(Point topLeft, Size size) {
    return {topLeft.x, topLeft.y, topLeft.x + size.width, topLeft.y + size.height};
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

// The square of the distance between the nearest pixels of `a` and `b`; 0 when they meet. In
// 64 bits: coordinates far apart (a minimised window at -32000) overflow 32.
inline int64_t DistanceSquared(const Rect& a, const Rect& b) {
  const int64_t dx = std::max({int64_t(a.left) - b.right + 1, int64_t(b.left) - a.right + 1,
                               int64_t(0)});
  const int64_t dy = std::max({int64_t(a.top) - b.bottom + 1, int64_t(b.top) - a.bottom + 1,
                               int64_t(0)});
  return dx * dx + dy * dy;
}

// A length given at 100 % (96 dpi) at the scale of `dpi`, rounded to the nearest pixel with
// halves away from zero (as MulDiv rounds); a length that is not 0 stays at least one pixel. An
// unknown scale (0 or less) counts as 100 %.
inline int Scaled(int length, int dpi) {
  if (dpi <= 0) return length;
  const int64_t product = int64_t(length) * dpi;
  const int64_t rounded = (product + (product < 0 ? -48 : 48)) / 96;
  if (rounded == 0 && length != 0) return length > 0 ? 1 : -1;
  return int(rounded);
}

}  // namespace capzelt
