#include "capture/window_pick.h"

#include "capture/window_capture.h"

namespace capzelt {

std::vector<Rect> WindowsIn(const std::vector<platform::TopLevelWindow>& windows,
                            const Rect& area) {
  std::vector<Rect> in;
  in.reserve(windows.size());
  for (const platform::TopLevelWindow& w : windows) {
    const Rect cut = VisibleWindowRect(w.outer, w.visibleFrame).Intersect(area);
    if (!cut.Empty())
      in.push_back({cut.left - area.left, cut.top - area.top, cut.right - area.left,
                    cut.bottom - area.top});
  }
  return in;
}

std::optional<Rect> WindowAt(const std::vector<Rect>& windows, Point p) {
  for (const Rect& w : windows)
    if (w.Contains(p.x, p.y)) return w;
  return std::nullopt;
}

// Half the size to each side, the press's own pixel in the middle: a size of 4 lets the pointer
// go 2 pixels every way.
Rect DragRect(Point press, int width, int height) {
  return {press.x - width / 2, press.y - height / 2, press.x + width / 2 + 1,
          press.y + height / 2 + 1};
}

}  // namespace capzelt
