/*
 * Keeps two pictures of one size, the untouched frozen screen and the display made from it, and
 * records which parts of the display changed. Darken and Brighten rewrite display pixels from the
 * frozen picture, so repeated calls do not add up, and whatever was drawn there is lost. The small
 * pictures leave the display's pixels alone and only report their old and new places through
 * Dirty.
 */
#include "capture/overlay_canvas.h"

#include <cstring>
#include <utility>

#include "capture/magnifier.h"
#include "image/convert.h"
#include "image/dirty_rects.h"
#include "platform/failure.h"

namespace capzelt {

OverlayCanvas::OverlayCanvas(Bitmap screen, std::vector<platform::Monitor> monitors)
    : monitors_(std::move(monitors)) {
  if (screen.bitsPerPixel == 32) {
    frozen_ = std::move(screen);
  } else if (!ConvertBitmap(screen, 32, frozen_)) {
    throw Failure(Failure::kUnknownPicture);
  }
  // Stride() depends on width and depth, so these are set before the buffer is sized.
  display_.width = frozen_.width;
  display_.height = frozen_.height;
  display_.bitsPerPixel = 32;
  display_.pixels.resize(display_.Stride() * size_t(display_.height));
  // Rows of 32 bits have no fill, so the whole picture is one run of bytes.
  DarkenBytes(frozen_.pixels.data(), display_.pixels.data(), display_.pixels.size(),
              uint8_t(kDarkening));
  Dirty(Area());
}

platform::Monitor OverlayCanvas::MonitorUnder(Point p) const {
  return platform::MonitorAt(monitors_, p, Area());
}

void OverlayCanvas::Darken(const Rect& r) {
  // Nothing clips `r` here, unlike in Dirty. At 4 bytes per pixel, left 10 and width 5 give 20
  // bytes from byte 40 of each row.
  const size_t offset = size_t(r.left) * 4, bytes = size_t(r.Width()) * 4;
  for (int y = r.top; y < r.bottom; ++y)
    DarkenBytes(frozen_.Row(y) + offset, display_.Row(y) + offset, bytes, uint8_t(kDarkening));
  Dirty(r);
}

void OverlayCanvas::Brighten(const Rect& r) {
  const size_t offset = size_t(r.left) * 4, bytes = size_t(r.Width()) * 4;
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(display_.Row(y) + offset, frozen_.Row(y) + offset, bytes);
  Dirty(r);
}

void OverlayCanvas::Dirty(const Rect& r) {
  // The empty area of a picture not shown adds nothing, so callers need not check for it.
  const Rect inside = r.Intersect(Area());
  if (!inside.Empty()) dirty_.push_back(inside);
}

std::vector<Rect> OverlayCanvas::TakeDirtyRects() {
  std::vector<Rect> taken = MergeDirty(dirty_);
  dirty_.clear();
  return taken;
}

void PlacedPicture::Show(OverlayCanvas& canvas, const Rect& area, Bitmap picture) {
  // Reported before area_ is overwritten, else the old place would never be repainted.
  canvas.Dirty(area_);
  area_ = area;
  picture_ = std::move(picture);
  canvas.Dirty(area_);
}

void PlacedPicture::Hide(OverlayCanvas& canvas) {
  canvas.Dirty(area_);
  area_ = {};
  picture_ = Bitmap();
}

void ReadoutLayer::Follow(OverlayCanvas& canvas, const platform::Monitor& monitor,
                          const Rect& selection, const Rect& avoid) {
  const std::string text = Readout::Text(selection);
  const Rect area = Readout::Place(monitor, selection, text, avoid);
  // The picture is drawn from text and dpi, so an unchanged place alone is not enough to keep it.
  if (area == shown_.area() && text == text_ && monitor.dpi == dpi_) return;
  text_ = text;
  dpi_ = monitor.dpi;
  shown_.Show(canvas, area, Readout::Draw(text, monitor.dpi));
}

void ShowMagnifier(OverlayCanvas& canvas, PlacedPicture& magnifier, Point p, const Rect& bright) {
  const platform::Monitor monitor = canvas.MonitorUnder(p);
  magnifier.Show(canvas, Magnifier::Place(monitor, p.x, p.y),
                 Magnifier::Compose(canvas.Frozen(), bright, OverlayCanvas::kDarkening, p.x, p.y,
                                    monitor.dpi));
}

}  // namespace capzelt
