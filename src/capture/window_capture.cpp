#include "capture/window_capture.h"

namespace capzelt {

bool ActiveWindowRect(platform::WindowInfo& windows, bool fullScreenAppActive, Rect& rect) {
  if (fullScreenAppActive) {
    rect = windows.DesktopRect();
    return true;
  }
  Rect window;
  bool zoomed = false;
  if (!windows.ForegroundWindow(window, zoomed)) return false;
  rect = zoomed ? windows.WorkArea() : window;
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
  if (!SavePicture(picture, sv.save)) sv.notifier.CaptureFailed(platform::CaptureKind::ActiveWindow);
}

}  // namespace capzelt
