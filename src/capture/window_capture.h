#pragma once
// The window in front (Alt+PrintScreen) and the shell's word on full-screen applications.
#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "platform/window_info.h"

namespace capzelt {

// Kept by the main window from its app-bar callbacks (message 0x410).
struct FullScreenAppWatch {
  bool FullScreenAppActive = false;

  // Every callback sets the flag from its lParam, whatever the notification in wParam: a
  // full-screen application coming to the front or the shell starting to arrange windows sets
  // it, their end clears it, and so does any other notification that comes with lParam 0.
  void AppBarCallback(intptr_t lParam) { FullScreenAppActive = lParam != 0; }
};

// What a normal window's picture shows: the bounds of its visible frame when they are given,
// not empty and inside its outer rectangle, else that outer rectangle. Since Windows 10 the
// outer rectangle holds invisible resize borders (about 7 pixels at 100 % on the left, right
// and bottom) through which the windows behind would show. Bounds outside the outer rectangle
// are not to be trusted: they would come in other units than the rectangle (physical pixels
// against a scaled rectangle).
Rect VisibleWindowRect(const Rect& outer, const std::optional<Rect>& visibleFrame);

// What a window's picture shows, for the window capture and for a window picked on the region
// overlay alike: the work area of its monitor (of `monitors`) for a maximised window, whose frame
// reaches past the monitor on every side; else its visible rectangle.
Rect WindowPictureRect(const Rect& outer, const std::optional<Rect>& visibleFrame, bool zoomed,
                       const std::vector<platform::Monitor>& monitors);

// The rectangle that stands for the window in front: while a full-screen application is
// reported, the monitor that shows most of that window (the whole virtual screen when no window
// is in front); the work area of its monitor for a maximised window; else the window's visible
// rectangle. False when no window is in front or its rectangle is unknown (and no full-screen
// application is reported).
bool ActiveWindowRect(platform::WindowInfo& windows, const std::vector<platform::Monitor>& monitors,
                      bool fullScreenAppActive, Rect& rect);

// Saves what the monitors show inside that rectangle, white where no monitor shows it. A failed
// save, a picture too big for the memory, and the lack of a window to capture are reported with
// the window capture's balloon; then no file is written.
void CaptureActiveWindow(const CaptureServices& services, platform::WindowInfo& windows,
                         bool fullScreenAppActive);

}  // namespace capzelt
