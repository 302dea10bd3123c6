#pragma once
// The desktop's top-level windows as the user sees them, for choosing one with the pointer.
#include <optional>
#include <vector>

#include "image/bitmap.h"

namespace capzelt::platform {

// Virtual-screen coordinates.
struct TopLevelWindow {
  Rect outer;                        // frame included
  std::optional<Rect> visibleFrame;  // when the window manager gives its bounds
  bool zoomed = false;               // maximised
};

class WindowList {
 public:
  virtual ~WindowList() = default;
  // The top-level windows the user can see and point at, topmost first: shown, not minimised,
  // not hidden by the window manager, not transparent to the mouse, not the desktop itself and
  // not ours (but for the kinds of ours the program has it list as another program's). Asking
  // sends the windows no message, so a hung program cannot hold it up. Asked on a thread of
  // its own while the screen is grabbed.
  virtual std::vector<TopLevelWindow> TopLevelWindows() = 0;
};

}  // namespace capzelt::platform
