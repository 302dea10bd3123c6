/*
 * Picks a monitor from the caller's list, first by shared area, then by distance. A point is
 * looked up as a rectangle of one pixel, and the drag rectangle takes its scale from the monitor
 * found. Returned pointers lead into the caller's vector and last no longer than its elements.
 */
#include "platform/desktop.h"

#include <cstdint>
#include <limits>

#include "platform/input.h"

namespace capzelt::platform {

const Monitor* MonitorOf(const std::vector<Monitor>& monitors, const Rect& r) {
  const Monitor* best = nullptr;
  int64_t bestArea = 0;
  for (const Monitor& m : monitors) {
    const Rect shown = m.area.Intersect(r);
    const int64_t a = shown.Empty() ? 0 : int64_t(shown.Width()) * shown.Height();
    // Strictly greater, so of equal shares the first monitor in the list wins, and one without
    // overlap is not chosen here.
    if (a > bestArea) best = &m, bestArea = a;
  }
  if (best) return best;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (const Monitor& m : monitors) {
    const int64_t d = DistanceSquared(m.area, r);
    if (d < bestDistance) best = &m, bestDistance = d;
  }
  return best;
}

const Monitor* MonitorAt(const std::vector<Monitor>& monitors, Point p) {
  return MonitorOf(monitors, {p.x, p.y, p.x + 1, p.y + 1});
}

Monitor MonitorAt(const std::vector<Monitor>& monitors, Point p, const Rect& whole) {
  if (const Monitor* m = MonitorAt(monitors, p)) return *m;
  Monitor one;
  one.area = one.workArea = whole;
  one.primary = true;
  return one;
}

Rect DragRectAt(Point press, const std::vector<Monitor>& monitors,
                const std::function<Size(int dpi)>& size) {
  const Monitor* m = MonitorAt(monitors, press);
  return DragRect(press, size(m ? m->dpi : Monitor().dpi));
}

}  // namespace capzelt::platform
