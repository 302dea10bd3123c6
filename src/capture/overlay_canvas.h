#pragma once
// What the region overlay's rooms draw on: the frozen picture of the screen, the darkened
// display the window paints, the monitors it shows, the parts of the display changed since the
// window last painted, and the small pictures painted over the display (the magnifier, the size
// readout, the toolbar), which are never part of it and so never reach a file.
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "platform/desktop.h"

namespace capzelt {

class OverlayCanvas {
 public:
  static constexpr int kDarkening = 64;  // subtracted from every channel of the display

  // `screen`: the picture just grabbed (32 bits per pixel as Screen::Grab gives it; other depths
  // are widened). `monitors`: those the picture shows, in its coordinates; none: the picture is
  // one monitor. The display starts darkened all over, and all of it is to be painted.
  OverlayCanvas(Bitmap screen, std::vector<platform::Monitor> monitors);

  const Bitmap& Frozen() const { return frozen_; }
  const Bitmap& Display() const { return display_; }
  Bitmap& Display() { return display_; }
  Rect Area() const { return {0, 0, frozen_.width, frozen_.height}; }
  const std::vector<platform::Monitor>& Monitors() const { return monitors_; }
  // The monitor that shows `p`, else the nearest one; with no monitors given, the picture as
  // one monitor at 100 %.
  platform::Monitor MonitorUnder(Point p) const;

  // The display's pixels of `r` (inside the picture) as the frozen screen's, darkened or not.
  void Darken(const Rect& r);
  void Brighten(const Rect& r);
  void Dirty(const Rect& r);
  // The parts of the display changed since the last call (the whole of it at first), inside
  // the picture, none empty; those that overlap or adjoin are merged where their box adds little
  // (MergeDirty). Paint these, not their bounding box: a cross-hair move changes two rows and
  // two columns.
  std::vector<Rect> TakeDirtyRects();

 private:
  Bitmap frozen_;
  Bitmap display_;
  std::vector<platform::Monitor> monitors_;
  std::vector<Rect> dirty_;
};

// A picture painted over the display at `area`.
struct Layer {
  Rect area;
  const Bitmap* picture;
};

// One small picture over the display: where it was and where it is now are dirty when it
// changes, so that the window paints it anew or paints the display back where it was.
class PlacedPicture {
 public:
  void Show(OverlayCanvas& canvas, const Rect& area, Bitmap picture);
  void Hide(OverlayCanvas& canvas);
  const Rect& area() const { return area_; }
  void AddTo(std::vector<Layer>& layers) const {
    if (!area_.Empty()) layers.push_back({area_, &picture_});
  }

 private:
  Rect area_;  // empty while there is none
  Bitmap picture_;
};

// The selection's size beside it, on `monitor` and at its scale, clear of `avoid` (the
// toolbar) where there is one: drawn anew only when its text or place changes.
class ReadoutLayer {
 public:
  void Follow(OverlayCanvas& canvas, const platform::Monitor& monitor, const Rect& selection,
              const Rect& avoid = {});
  void Hide(OverlayCanvas& canvas) { shown_.Hide(canvas), text_.clear(); }
  void AddTo(std::vector<Layer>& layers) const { shown_.AddTo(layers); }

 private:
  PlacedPicture shown_;
  std::string text_;
  int dpi_ = 0;
};

// The magnifier at the pointer `p`, showing the frozen screen darkened outside `bright`.
void ShowMagnifier(OverlayCanvas& canvas, PlacedPicture& magnifier, Point p, const Rect& bright);

}  // namespace capzelt
