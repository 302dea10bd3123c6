#pragma once
// A capture pinned on the screen: where its picture shows and at which zoom, and where it goes
// when the monitors change under it. The window (pin_win32) moves and paints as this says.
#include <vector>

#include "image/bitmap.h"
#include "image/geometry.h"
#include "platform/desktop.h"

namespace capzelt {

// The captures pinned on the screen.
class Pins {
 public:
  virtual ~Pins() = default;
  // Shows `picture` pinned on the screen, 1:1, at `at` (virtual-screen coordinates), until the
  // user closes it.
  virtual void Pin(Bitmap picture, const Rect& at) = 0;
};

class PinView {
 public:
  static constexpr int kMinZoom = 10, kMaxZoom = 400, kZoomStep = 10;  // per cent

  // A picture of `width` x `height` shown 1:1 with its top left pixel at `at`.
  PinView(int width, int height, Point at)
      : width_(width), height_(height), left_(at.x), top_(at.y) {}

  // The wheel, `notches` up positive: kZoomStep per cent each, kept within kMinZoom..kMaxZoom,
  // about `p` (virtual-screen coordinates): the picture's point under it stays under it. False
  // when the zoom stays as it was.
  bool Zoom(int notches, Point p);
  void MoveBy(int dx, int dy) { left_ += dx, top_ += dy; }
  // The window, with a frame of `frame` pixels around the picture, put with its top left at
  // `corner`.
  void MoveWindowTo(Point corner, int frame) { left_ = corner.x + frame, top_ = corner.y + frame; }

  int zoom() const { return zoom_; }
  // Where the picture shows, at the zoom: at least one pixel each way.
  Rect Shown() const;
  // The window: the picture and a frame of `frame` pixels around it.
  Rect Window(int frame) const;

 private:
  int width_, height_;
  int left_, top_;
  int zoom_ = 100;
};

// Where a window at `window` goes after the monitors changed: where it is when the monitors
// show all of it; else onto the monitor that shows most of it (or the nearest), wholly on it
// along each side where it fits and from its left or top edge where it is larger.
Rect PlaceOnMonitors(const Rect& window, const std::vector<platform::Monitor>& monitors);

}  // namespace capzelt
