#include "capture/window_capture.h"

#include "capture/monitors.h"

namespace capzelt {

Rect VisibleWindowRect(const Rect& outer, const std::optional<Rect>& visibleFrame) {
  if (!visibleFrame) return outer;
  const Rect& f = *visibleFrame;
  // For an outer rectangle {0, 0, 800, 600}, a frame {7, 0, 793, 593} is used; one starting at -5
  // is not.
  return !f.Empty() && outer.Contains(f) ? f : outer;
}

bool ActiveWindowRect(platform::WindowInfo& windows, const Monitors& monitors,
                      bool fullScreenAppActive, Rect& rect) {
  Rect window;
  std::optional<Rect> frame;
  bool zoomed = false;
  const bool inFront = windows.ForegroundWindow(window, frame, zoomed);
  if (fullScreenAppActive) {
    // A full-screen program fills one monitor, whatever the others show; without a window in
    // front to tell which, the whole desktop.
    const platform::Monitor* monitor = inFront ? MonitorOf(monitors, window) : nullptr;
    rect = monitor ? monitor->area : VirtualScreen(monitors);
    return true;
  }
  if (!inFront) return false;
  rect = WindowPictureRect(window, frame, zoomed, monitors);
  return true;
}

Rect WindowPictureRect(const Rect& outer, const std::optional<Rect>& visibleFrame, bool zoomed,
                       const Monitors& monitors) {
  const platform::Monitor* monitor = zoomed ? MonitorOf(monitors, outer) : nullptr;
  return monitor ? monitor->workArea : VisibleWindowRect(outer, visibleFrame);
}

void CaptureActiveWindow(const CaptureServices& sv, platform::WindowInfo& windows,
                         bool fullScreenAppActive) {
  const auto kind = platform::CaptureKind::ActiveWindow;
  WithinMemory(kind, sv, [&] {
    const Monitors monitors = sv.screen.Monitors();
    Rect area;
    if (!ActiveWindowRect(windows, monitors, fullScreenAppActive, area)) {
      sv.notifier.CaptureFailed(kind);
      return;
    }
    // The screen is grabbed only now that the rectangle is chosen.
    Deliver(GrabPicture(sv, area, monitors), kind, sv);
  });
}

}  // namespace capzelt
