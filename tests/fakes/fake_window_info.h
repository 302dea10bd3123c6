#pragma once
// The window in front and the screen rectangles, as a test sets them.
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
  Rect workArea{0, 0, 64, 44};
  Rect desktop{0, 0, 64, 48};
  std::vector<std::string>* log = nullptr;  // "foreground" at every question about the window

  bool ForegroundWindow(Rect& rect, std::optional<Rect>& frame, bool& isZoomed) override {
    if (log) log->push_back("foreground");
    if (!hasForeground) return false;
    rect = window;
    frame = visibleFrame;
    isZoomed = zoomed;
    return true;
  }
  Rect WorkArea() override { return workArea; }
  Rect DesktopRect() override { return desktop; }
};

}  // namespace capzelt::test
