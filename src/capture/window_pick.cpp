#include "capture/window_pick.h"

#include "capture/window_capture.h"

namespace capzelt {

std::vector<Rect> WindowsIn(const std::vector<platform::TopLevelWindow>& windows,
                            const Rect& area, const std::vector<platform::Monitor>& monitors) {
  std::vector<Rect> in;
  in.reserve(windows.size());
  for (const platform::TopLevelWindow& w : windows) {
    const Rect cut = WindowPictureRect(w.outer, w.visibleFrame, w.zoomed, monitors).Intersect(area);
    if (!cut.Empty()) in.push_back(cut.Offset(-area.left, -area.top));
  }
  return in;
}

std::optional<Rect> WindowAt(const std::vector<Rect>& windows, Point p) {
  for (const Rect& w : windows)
    if (w.Contains(p.x, p.y)) return w;
  return std::nullopt;
}

}  // namespace capzelt
