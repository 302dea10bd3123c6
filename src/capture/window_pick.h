#pragma once
// Choosing a window on the region overlay by pointing at it: which listed window is under the
// pointer.
#include <optional>
#include <vector>

#include "image/bitmap.h"
#include "platform/desktop.h"
#include "platform/window_list.h"

namespace capzelt {

// The windows' rectangles as the window capture takes them (`monitors`: all of them, for a
// maximised window's), cut to `area` and moved into the coordinates of a picture of `area` (its
// top-left corner at 0, 0), in the same order; those that show nothing of `area` are left out.
std::vector<Rect> WindowsIn(const std::vector<platform::TopLevelWindow>& windows, const Rect& area,
                            const std::vector<platform::Monitor>& monitors);

// The topmost of `windows` (topmost first) that holds `p`; none where no window is.
std::optional<Rect> WindowAt(const std::vector<Rect>& windows, Point p);

}  // namespace capzelt
