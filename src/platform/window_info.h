#pragma once
// What the active-window capture needs to know of the desktop's windows. Rectangles are in
// screen coordinates (origin at the primary screen's top-left corner).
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
  // The primary screen less the taskbar and the other docked bars.
  virtual Rect WorkArea() = 0;
  // The bounding box of all monitors; left and top are negative when a monitor lies left of or
  // above the primary one.
  virtual Rect DesktopRect() = 0;
};

}  // namespace capzelt::platform
