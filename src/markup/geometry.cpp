/*
 * Stateless integer arithmetic for adjusting a selection and for the Shift constraints: each
 * result follows from the arguments alone. The Hit that HitTest finds is what CursorFor turns into
 * a pointer shape and Resize into the sides to move. HitTest and Resize treat the two axes
 * separately and join the answers in a 3 by 3 table of handles. Right and bottom are exclusive
 * throughout, which explains the uneven comparisons.
 */
#include "markup/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capzelt::markup {
namespace {

// Where a coordinate lies against a side's span [low, high): the handles' row or column before
// it or after it (within `reach`), the span itself, or too far for any handle.
enum class Zone { Before, Within, After, Beyond };

Zone ZoneOf(int v, int low, int high, int reach) {
  if (v < low) return low - v <= reach ? Zone::Before : Zone::Beyond;
  // `high` is already the first coordinate outside, so < here and <= above give both sides the
  // same depth: with a reach of 13, low - 13 to low - 1 and high to high + 12.
  if (v >= high) return v - high < reach ? Zone::After : Zone::Beyond;
  return Zone::Within;
}

// Zero counts as positive, so a square or diagonal always has a direction.
int Sign(int v) { return v < 0 ? -1 : 1; }

}  // namespace

std::array<Rect, 8> Handles::Squares(const Rect& s, int dpi) {
  const int side = Scaled(kSide, dpi);
  // On a side shorter than a handle the offset turns negative and the middle square overlaps the
  // corner ones; HitTest goes by zones, not by these squares.
  const int cx = s.left + (s.Width() - side) / 2, cy = s.top + (s.Height() - side) / 2;
  const int left = s.left - side, top = s.top - side;
  return {{{left, top, s.left, s.top},
           {cx, top, cx + side, s.top},
           {s.right, top, s.right + side, s.top},
           {s.right, cy, s.right + side, cy + side},
           {s.right, s.bottom, s.right + side, s.bottom + side},
           {cx, s.bottom, cx + side, s.bottom + side},
           {left, s.bottom, s.left, s.bottom + side},
           {left, cy, s.left, cy + side}}};
}

Rect Handles::Bounds(const Rect& selection, int dpi) {
  return selection.Inflate(std::max(Scaled(kSide, dpi), Scaled(kFrame, dpi)));
}

Hit Handles::HitTest(const Rect& s, Point p, int dpi) {
  const int reach = Scaled(kSide, dpi) + Scaled(kGrab, dpi);
  const Zone zx = ZoneOf(p.x, s.left, s.right, reach), zy = ZoneOf(p.y, s.top, s.bottom, reach);
  // Must come before the lookup: Beyond would index past the table.
  if (zx == Zone::Beyond || zy == Zone::Beyond) return Hit::Outside;
  // Rows and columns in the order of Zone: before, within, after.
  static const Hit kHits[3][3] = {{Hit::TopLeft, Hit::Top, Hit::TopRight},
                                  {Hit::Left, Hit::Inside, Hit::Right},
                                  {Hit::BottomLeft, Hit::Bottom, Hit::BottomRight}};
  return kHits[int(zy)][int(zx)];
}

Cursor CursorFor(Hit hit) {
  switch (hit) {
    case Hit::Outside: return Cursor::Normal;
    case Hit::Inside: return Cursor::Move;
    case Hit::TopLeft: case Hit::BottomRight: return Cursor::SizeNWSE;
    case Hit::TopRight: case Hit::BottomLeft: return Cursor::SizeNESW;
    case Hit::Left: case Hit::Right: return Cursor::SizeWE;
    case Hit::Top: case Hit::Bottom: return Cursor::SizeNS;
  }
  return Cursor::Normal;
}

// `handle` must be the one that fits `start`, not the one returned after a flip, and (dx, dy) the
// whole drag since `start`.
Resized Resize(const Rect& start, Hit handle, int dx, int dy, const Rect& area) {
  // Which sides the handle holds: -1 the left (top), 1 the right (bottom), 0 neither.
  int sx = 0, sy = 0;
  switch (handle) {
    case Hit::TopLeft: sx = -1, sy = -1; break;
    case Hit::Top: sy = -1; break;
    case Hit::TopRight: sx = 1, sy = -1; break;
    case Hit::Right: sx = 1; break;
    case Hit::BottomRight: sx = 1, sy = 1; break;
    case Hit::Bottom: sy = 1; break;
    case Hit::BottomLeft: sx = -1, sy = 1; break;
    case Hit::Left: sx = -1; break;
    default: return {start, handle};
  }
  // Each axis: the held side moves, the other stays; crossing swaps their roles.
  auto axis = [](int side, int low, int high, int d, int min, int max, int& outLow, int& outHigh) {
    if (side == 0) {
      outLow = low, outHigh = high;
      return side;
    }
    const int fixed = side < 0 ? high : low;
    // Dragging the left side of 10..20 by 15 gives moved 25 against fixed 20, so the result is
    // 20..25 and the right side is now held.
    const int moved = std::clamp((side < 0 ? low : high) + d, min, max);
    if (moved == fixed) {  // never narrower than a pixel, on the side it came from
      outLow = side < 0 ? fixed - 1 : fixed;
      outHigh = side < 0 ? fixed : fixed + 1;
      return side;
    }
    outLow = std::min(moved, fixed), outHigh = std::max(moved, fixed);
    return moved < fixed ? -1 : 1;
  };
  Resized out;
  sx = axis(sx, start.left, start.right, dx, area.left, area.right, out.selection.left,
            out.selection.right);
  sy = axis(sy, start.top, start.bottom, dy, area.top, area.bottom, out.selection.top,
            out.selection.bottom);
  static const Hit kHits[3][3] = {{Hit::TopLeft, Hit::Top, Hit::TopRight},
                                  {Hit::Left, Hit::Inside, Hit::Right},
                                  {Hit::BottomLeft, Hit::Bottom, Hit::BottomRight}};
  // An axis that is not held stays 0 and a held one never becomes 0, so Inside cannot come out.
  out.handle = kHits[sy + 1][sx + 1];
  return out;
}

Rect MoveInside(const Rect& start, int dx, int dy, const Rect& area) {
  // The outer max wins when `start` is wider than `area`: it then lies at the area's left side.
  const int left = std::max(area.left, std::min(start.left + dx, area.right - start.Width()));
  const int top = std::max(area.top, std::min(start.top + dy, area.bottom - start.Height()));
  return {left, top, left + start.Width(), top + start.Height()};
}

Rect StepByKey(const Rect& s, Arrow key, bool shift, bool ctrl, const Rect& area) {
  const int step = shift ? 10 : 1;
  const int dx = key == Arrow::Left ? -step : key == Arrow::Right ? step : 0;
  const int dy = key == Arrow::Up ? -step : key == Arrow::Down ? step : 0;
  if (!ctrl) return MoveInside(s, dx, dy, area);
  Rect out = s;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires.
  out.right = std::clamp(s.right + dx, s.left + 1, std::max(area.right, s.left + 1));
  out.bottom = std::clamp(s.bottom + dy, s.top + 1, std::max(area.bottom, s.top + 1));
  return out;
}

// From (10, 10) to (13, 4) the larger distance is 6, giving (16, 4). The result is not limited to
// any area.
Point KeepSquare(Point anchor, Point p) {
  const int dx = p.x - anchor.x, dy = p.y - anchor.y;
  const int side = std::max(std::abs(dx), std::abs(dy));
  return {anchor.x + Sign(dx) * side, anchor.y + Sign(dy) * side};
}

Point Keep45(Point tail, Point head) {
  const int dx = head.x - tail.x, dy = head.y - tail.y;
  const int ax = std::abs(dx), ay = std::abs(dy);
  // tan(22.5°) ≈ 0.4142: closer to an axis than to a diagonal.
  if (ay * 10000L <= ax * 4142L) return {head.x, tail.y};
  if (ax * 10000L <= ay * 4142L) return {tail.x, head.y};
  // The mean of both distances, rounded up at a half, is the nearest point on the diagonal: (10,
  // 6) becomes (8, 8).
  const int d = (ax + ay + 1) / 2;
  return {tail.x + Sign(dx) * d, tail.y + Sign(dy) * d};
}

}  // namespace capzelt::markup
