/*
 * Answers questions about a given list of monitors by plain rectangle arithmetic; only GrabArea
 * touches the screen, handing it the parts that ShownParts found.
 */
#include "capture/monitors.h"

namespace capzelt {

namespace {

using platform::Monitor;

}  // namespace

const Monitor* PrimaryMonitor(const Monitors& monitors) {
  for (const Monitor& m : monitors)
    if (m.primary) return &m;
  // Windows puts the primary monitor's top left corner at (0, 0), which makes this a good second
  // guess.
  for (const Monitor& m : monitors)
    if (m.area.left == 0 && m.area.top == 0) return &m;
  return monitors.empty() ? nullptr : &monitors.front();
}

Rect VirtualScreen(const Monitors& monitors) {
  Rect all;
  for (const Monitor& m : monitors) all = all.Union(m.area);
  return all;
}

Rect CaptureArea(MonitorChoice choice, const Monitors& monitors, Point pointer) {
  const Monitor* m = nullptr;
  switch (choice) {
    case MonitorChoice::All:
      return VirtualScreen(monitors);
    case MonitorChoice::UnderPointer:
      m = MonitorAt(monitors, pointer);
      break;
    case MonitorChoice::Primary:
      m = PrimaryMonitor(monitors);
      break;
  }
  // Empty when no monitor was found; callers have to expect that.
  return m ? m->area : Rect{};
}

std::vector<Rect> ShownParts(const Rect& area, const Monitors& monitors) {
  std::vector<Rect> parts;
  for (const Monitor& m : monitors) {
    const Rect part = m.area.Intersect(area);
    if (!part.Empty()) parts.push_back(part);
  }
  return parts;
}

Bitmap GrabArea(platform::Screen& screen, const Rect& area, const Monitors& monitors) {
  return screen.Grab(area, ShownParts(area, monitors));
}

Monitors MonitorsIn(const Monitors& monitors, const Rect& area) {
  Monitors inside;
  // Monitors are moved but not clipped: for an area starting at x = 1920, one from 1900 to 3820
  // becomes -20 to 1900, partly outside the picture.
  for (const Monitor& m : monitors)
    if (!m.area.Intersect(area).Empty())
      inside.push_back({m.area.Offset(-area.left, -area.top),
                        m.workArea.Offset(-area.left, -area.top), m.dpi, m.primary});
  return inside;
}

}  // namespace capzelt
