/*
 * Offsets a box from the pointer, flips it where it would overrun, then clamps it, each axis on
 * its own.
 */
#include "capture/countdown.h"

#include <algorithm>

namespace capzelt {

Rect CountDownPlace(Point pointer, int width, int height, const platform::Monitor& monitor) {
  const Rect& room = monitor.Room();
  const int gap = Scaled(kCountDownGap, monitor.dpi);
  int left = pointer.x + gap, top = pointer.y + gap;
  if (left + width > room.right) left = pointer.x - gap - width;
  if (top + height > room.bottom) top = pointer.y - gap - height;
  // The outer max wins, so a box wider than the room keeps its left edge visible.
  left = std::max(room.left, std::min(left, room.right - width));
  top = std::max(room.top, std::min(top, room.bottom - height));
  return {left, top, left + width, top + height};
}

}  // namespace capzelt
