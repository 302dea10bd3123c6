#pragma once
// Choosing a window on the region overlay by pointing at it: which listed window is under the
// pointer, and whether a press has become a drag.
#include <optional>
#include <vector>

#include "image/bitmap.h"
#include "platform/window_list.h"

namespace capzelt {

// The windows' visible rectangles (as the window capture takes them) cut to `area` and moved
// into the coordinates of a picture of `area` (its top-left corner at 0, 0), in the same order;
// those that show nothing of `area` are left out.
std::vector<Rect> WindowsIn(const std::vector<platform::TopLevelWindow>& windows, const Rect& area);

// The topmost of `windows` (topmost first) that holds `p`; none where no window is.
std::optional<Rect> WindowAt(const std::vector<Rect>& windows, Point p);

// The pixels a press at `press` may wander over and still be a click, as the system's
// DragDetect has it: a rectangle of `width` x `height` (SM_CXDRAG x SM_CYDRAG) centred on the
// press, so the pointer may go half of each to either side.
Rect DragRect(Point press, int width, int height);

}  // namespace capzelt
