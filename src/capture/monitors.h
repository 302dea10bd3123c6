#pragma once
// Which monitors a capture covers, and where: the geometry of the virtual screen. Windows
// answers these questions itself (MonitorFromPoint, MonitorFromWindow, SM_*VIRTUALSCREEN); they
// are answered here from the monitor list of the same moment, so that a capture's choice and its
// grab agree and every layout can be tried with fake monitors.
#include <vector>

#include "image/bitmap.h"
#include "platform/desktop.h"
#include "settings/settings.h"

namespace capzelt {

using Monitors = std::vector<platform::Monitor>;

using platform::MonitorAt;
using platform::MonitorOf;

// The primary monitor: the one so flagged, else the one at the origin, else the first; null
// when there is none.
const platform::Monitor* PrimaryMonitor(const Monitors& monitors);

// The bounding rectangle of all monitors (the virtual screen); empty when there are none.
Rect VirtualScreen(const Monitors& monitors);

// What PrintScreen and the region overlay cover for the setting's choice: the primary monitor,
// the one under `pointer` or all of them.
Rect CaptureArea(MonitorChoice choice, const Monitors& monitors, Point pointer);

// The parts of `area` that the monitors show, one per monitor that shows some of it; the rest of
// `area` is what no monitor shows.
std::vector<Rect> ShownParts(const Rect& area, const Monitors& monitors);

// A picture of `area`: the monitors' pixels, white where none shows.
Bitmap GrabArea(platform::Screen& screen, const Rect& area, const Monitors& monitors);

// The monitors that show part of `area`, moved into the coordinates of a picture of `area`
// (its top-left corner at 0, 0).
Monitors MonitorsIn(const Monitors& monitors, const Rect& area);

}  // namespace capzelt
