#pragma once
// The mouse pointer as the system shows it, for pictures that are to contain it.
#include <cstdint>
#include <optional>

#include "image/bitmap.h"

namespace capzelt::platform {

struct PointerShape {
  Point position;          // where its hot spot is, on the virtual screen
  Point hotSpot;           // in the shape, at the size below
  int width = 0, height = 0;  // the shape's size as the system keeps it
  int dpi = 96;            // the scale that size is meant for
  uintptr_t id = 0;        // which shape, for Draw
};

// The shape drawn at some size once over black and once over white (32 bits per pixel each):
// from the two, what the pointer does to any pixel beneath it follows, whether it is opaque,
// partly see-through or inverts the screen (an I-beam).
struct PointerPicture {
  Bitmap onBlack, onWhite;
};

class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // The pointer now; none when it is hidden or its shape cannot be read.
  virtual std::optional<PointerShape> Shape() = 0;
  // The shape of `shape.id` drawn at width x height; none when the system refuses.
  virtual std::optional<PointerPicture> Draw(const PointerShape& shape, int width, int height) = 0;
};

}  // namespace capzelt::platform
