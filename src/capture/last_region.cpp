/*
 * Cuts the recorded rectangle to what the monitors show now and, if anything is left, grabs and
 * delivers it.
 */
#include "capture/last_region.h"

#include "capture/monitors.h"

namespace capzelt {

std::optional<Rect> LastRegion::Now(const Monitors& monitors) const {
  if (!rect_) return std::nullopt;
  Rect around;
  for (const Rect& part : ShownParts(*rect_, monitors)) around = around.Union(part);
  if (around.Empty()) return std::nullopt;
  return around;
}

bool CaptureLastRegion(const CaptureServices& sv, const LastRegion& last) {
  bool taken = false;
  WithinMemory(platform::CaptureKind::Region, sv, [&] {
    const Monitors monitors = sv.screen.Monitors();
    const std::optional<Rect> area = last.Now(monitors);
    if (!area) return;
    // Set before the grab, so running out of memory still returns true: that failure has already
    // been reported.
    taken = true;
    Deliver(GrabPicture(sv, *area, monitors), platform::CaptureKind::Region, sv);
  });
  sv.save.system.TrimWorkingSet();
  return taken;
}

}  // namespace capzelt
