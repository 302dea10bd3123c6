/*
 * Keeps a pinned picture's place and zoom, and finds where its window belongs when the monitors
 * change. Sizes come afresh from the unzoomed width and height, so repeated zooming adds no
 * rounding error to them. PlaceOnMonitors only returns a rectangle; moving the view there is its
 * caller's part.
 */
#include "capture/pin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace capzelt {

namespace {

int AtZoom(int length, int zoom) {
  return std::max(1, int(std::lround(double(length) * zoom / 100)));
}

// `offset` from the zoom point, taken from zoom `from` to zoom `to`.
int Rescaled(int offset, int from, int to) {
  return int(std::lround(double(offset) * to / from));
}

// `start`..`start + length` moved to lie within `low`..`high`, or from `low` when longer.
int Within(int start, int length, int low, int high) {
  if (length >= high - low) return low;
  return std::clamp(start, low, high - length);
}

}  // namespace

bool PinView::Zoom(int notches, Point p) {
  const int next = std::clamp(zoom_ + notches * kZoomStep, kMinZoom, kMaxZoom);
  if (next == zoom_) return false;
  // Both offsets need the old zoom_, so it changes last. From 100 to 110, a pointer 50 pixels
  // right of left_ ends 55 from it: left_ moves 5 to the left.
  left_ = p.x - Rescaled(p.x - left_, zoom_, next);
  top_ = p.y - Rescaled(p.y - top_, zoom_, next);
  zoom_ = next;
  return true;
}

Rect PinView::Shown() const {
  return {left_, top_, left_ + AtZoom(width_, zoom_), top_ + AtZoom(height_, zoom_)};
}

Rect PinView::Window(int frame) const {
  return Shown().Inflate(frame);
}

Rect PlaceOnMonitors(const Rect& window, const std::vector<platform::Monitor>& monitors) {
  int64_t shown = 0;
  for (const platform::Monitor& m : monitors) {
    const Rect part = m.area.Intersect(window);
    if (!part.Empty()) shown += int64_t(part.Width()) * part.Height();
  }
  // The parts add up across monitors, so a window spanning two of them stays put.
  if (shown == int64_t(window.Width()) * window.Height()) return window;
  const platform::Monitor* to = MonitorOf(monitors, window);
  if (!to) return window;
  const Rect& m = to->area;
  const int left = Within(window.left, window.Width(), m.left, m.right);
  const int top = Within(window.top, window.Height(), m.top, m.bottom);
  return {left, top, left + window.Width(), top + window.Height()};
}

}  // namespace capzelt
