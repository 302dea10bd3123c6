/*
 * Draws the pointer into a picture of the screen by blending two renderings of it, one over black
 * and one over white. AddPointer asks the source for the shape, places it by the monitor under its
 * position, and has it drawn at that size only when the place meets the area. Places are in
 * virtual-screen coordinates; DrawPointer subtracts the corners of area and place to index rows.
 */
#include "capture/pointer.h"

namespace capzelt {

namespace {

// Rounds to nearest for lengths from zero up: 5 taken from 96 to 144 is 7.5 and gives 8. Without a
// positive scale on both sides the length stays.
int ScaledTo(int length, int to, int from) {
  if (from <= 0 || to <= 0) return length;
  const int64_t product = int64_t(length) * to;
  return int((product + from / 2) / from);
}

// A pixel under the pointer, from the pointer's pixel over black (b) and over white (w): each
// pointer is, per channel, the straight line through those two, whether it covers (b == w),
// lets through (b 0, w 255), blends or inverts (b 255, w 0) what lies beneath.
uint8_t Under(uint8_t b, uint8_t w, uint8_t beneath) {
  const int slope = int(w) - int(b);
  const int v = slope * int(beneath);
  // Integer division truncates towards zero, so each sign gets its own rounding. An inverting
  // pixel (b 255, w 0) over 200 has v = -51000, which gives -200 and so 55.
  const int out = int(b) + (v >= 0 ? (v + 127) / 255 : -((-v + 127) / 255));
  return uint8_t(out < 0 ? 0 : out > 255 ? 255 : out);
}

}  // namespace

Rect PointerPlace(const platform::PointerShape& shape,
                  const std::vector<platform::Monitor>& monitors) {
  const platform::Monitor* monitor = MonitorAt(monitors, shape.position);
  const int dpi = monitor ? monitor->dpi : shape.dpi;
  const int left = shape.position.x - ScaledTo(shape.hotSpot.x, dpi, shape.dpi);
  const int top = shape.position.y - ScaledTo(shape.hotSpot.y, dpi, shape.dpi);
  return {left, top, left + ScaledTo(shape.width, dpi, shape.dpi),
          top + ScaledTo(shape.height, dpi, shape.dpi)};
}

void DrawPointer(Bitmap& picture, const Rect& area, const Rect& place,
                 const platform::PointerPicture& pointer) {
  if (picture.bitsPerPixel != 32 || pointer.onBlack.bitsPerPixel != 32 ||
      pointer.onWhite.bitsPerPixel != 32)
    return;
  // Bounded by the smaller of the two pointer pictures as well as by place, so that no read runs
  // past either.
  const Rect shown = place.Intersect(area).Intersect(
      {place.left, place.top, place.left + std::min(pointer.onBlack.width, pointer.onWhite.width),
       place.top + std::min(pointer.onBlack.height, pointer.onWhite.height)});
  for (int y = shown.top; y < shown.bottom; ++y) {
    uint8_t* out = picture.Row(y - area.top) + size_t(shown.left - area.left) * 4;
    const uint8_t* b = pointer.onBlack.Row(y - place.top) + size_t(shown.left - place.left) * 4;
    const uint8_t* w = pointer.onWhite.Row(y - place.top) + size_t(shown.left - place.left) * 4;
    for (int x = shown.left; x < shown.right; ++x, out += 4, b += 4, w += 4)
      for (int c = 0; c < 3; ++c) out[c] = Under(b[c], w[c], out[c]);
  }
}

void AddPointer(Bitmap& picture, const Rect& area, const std::vector<platform::Monitor>& monitors,
                platform::PointerSource& source) {
  const std::optional<platform::PointerShape> shape = source.Shape();
  if (!shape) return;
  const Rect place = PointerPlace(*shape, monitors);
  if (place.Intersect(area).Empty()) return;
  if (const auto drawn = source.Draw(*shape, place.Width(), place.Height()))
    DrawPointer(picture, area, place, *drawn);
}

}  // namespace capzelt
