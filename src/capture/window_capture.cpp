#include "capture/window_capture.h"

namespace capzelt {

Rect VisibleWindowRect(const Rect& outer, const std::optional<Rect>& visibleFrame) {
  if (!visibleFrame) return outer;
  const Rect& f = *visibleFrame;
  return !f.Empty() && outer.Contains(f) ? f : outer;
}

bool ActiveWindowRect(platform::WindowInfo& windows, bool fullScreenAppActive, Rect& rect) {
  if (fullScreenAppActive) {
    rect = windows.DesktopRect();
    return true;
  }
  Rect window;
  std::optional<Rect> frame;
  bool zoomed = false;
  if (!windows.ForegroundWindow(window, frame, zoomed)) return false;
  rect = zoomed ? windows.WorkArea() : VisibleWindowRect(window, frame);
  return true;
}

void CaptureActiveWindow(const CaptureServices& sv, platform::WindowInfo& windows,
                         bool fullScreenAppActive) {
  Rect area;
  if (!ActiveWindowRect(windows, fullScreenAppActive, area)) {
    sv.notifier.CaptureFailed(platform::CaptureKind::ActiveWindow);
    return;
  }
  // The screen is grabbed only now that the rectangle is chosen.
  const Bitmap picture = sv.screen.Grab(area);
  Deliver(picture, platform::CaptureKind::ActiveWindow, sv);
}

}  // namespace capzelt
