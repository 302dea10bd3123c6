#pragma once
// The last region again: the rectangle of the last selection used in this run, captured anew
// from the live screen with no overlay.
#include <optional>
#include <vector>

#include "capture/capture.h"

namespace capzelt {

// In physical pixels of the virtual screen, so that it means the same place whatever the
// monitors' scales; the monitors may have changed by the time it is used again.
class LastRegion {
 public:
  // A selection saved, pinned, copied, read or long-captured (its rectangle on the screen).
  void Record(const Rect& onScreen) {
    if (!onScreen.Empty()) rect_ = onScreen;
  }
  const std::optional<Rect>& Recorded() const { return rect_; }
  // The part of it that the monitors show now: the rectangle around the parts that some monitor
  // shows (what lies between monitors stays white, as in every picture). None when nothing was
  // recorded or no monitor shows any of it now.
  std::optional<Rect> Now(const std::vector<platform::Monitor>& monitors) const;

 private:
  std::optional<Rect> rect_;
};

// Grabs the last region's part shown now and saves it as a region capture is saved (its
// failures are the region's); false, with nothing done, when there is none, so that the overlay
// is to open instead.
bool CaptureLastRegion(const CaptureServices& services, const LastRegion& last);

}  // namespace capzelt
