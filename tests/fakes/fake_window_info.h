#pragma once
// The window in front, as a test sets it.
#include <string>
#include <vector>

#include "platform/window_info.h"

namespace capzelt::test {

class FakeWindowInfo : public platform::WindowInfo {
 public:
  bool hasForeground = true;  // false: no window in front, or no rectangle for it
  Rect window{10, 8, 40, 30};
  std::optional<Rect> visibleFrame;  // none: the window manager gives no frame bounds
  bool zoomed = false;
  std::vector<std::string>* log = nullptr;  // "foreground" at every question about the window

  bool ForegroundWindow(Rect& rect, std::optional<Rect>& frame, bool& isZoomed) override {
    if (log) log->push_back("foreground");
    if (!hasForeground) return false;
    rect = window;
    frame = visibleFrame;
    isZoomed = zoomed;
    return true;
  }
};

}  // namespace capzelt::test
