#pragma once
// What the active-window capture needs to know of the desktop's windows. Rectangles are in
// virtual-screen coordinates (origin at the primary monitor's top-left corner).
#include <optional>

#include "image/bitmap.h"

namespace capzelt::platform {

class WindowInfo {
 public:
  virtual ~WindowInfo() = default;
  // The outer rectangle (frame included) of the window in front, the bounds of its visible
  // frame when the window manager gives them, and whether it is maximised, asked of one and
  // the same window. False when no window is in front or the system cannot give its rectangle.
  virtual bool ForegroundWindow(Rect& rect, std::optional<Rect>& visibleFrame, bool& zoomed) = 0;
};

}  // namespace capzelt::platform
