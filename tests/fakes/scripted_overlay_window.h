#pragma once
// An overlay window that plays a script of events into the overlay instead of a user.
#include <functional>

#include "capture/overlay.h"

namespace capzelt::test {

class ScriptedOverlayWindow : public OverlayWindow {
 public:
  // Runs once per showing; it drives the overlay with its handlers.
  std::function<void(RegionOverlay&)> script;
  int shown = 0;

  void ShowModal(RegionOverlay& overlay) override {
    ++shown;
    if (script) script(overlay);
  }
};

}  // namespace capzelt::test
