#pragma once
// The count-down before a delayed capture: where it shows.
#include "platform/desktop.h"

namespace capzelt {

// Below and right of the pointer, off its shape (a gap of kCountDownGap at 100 %, scaled to the
// monitor), on the other side of it where that leaves the monitor's work area, and always
// inside it: a box `width` x `height` (physical pixels) on `monitor`.
inline constexpr int kCountDownGap = 24;
Rect CountDownPlace(Point pointer, int width, int height, const platform::Monitor& monitor);

}  // namespace capzelt
