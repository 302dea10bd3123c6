#pragma once
// Lettering from the system's fonts, for the text and the step numbers drawn on a selection.
// Everything else on a selection is drawn by our own rasterizer; text alone needs the system's
// fonts (and its fallback for Chinese), so the system hands back only how much of each pixel
// the letters cover, and the caller puts that on its picture in whatever colour it likes.
#include <string>

#include "image/bitmap.h"

namespace capzelt::platform {

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // `utf8` lettered in the system's message font at `height` pixels (the font's character
  // height), anti-aliased, left aligned, a new line at each "\n": an 8-bit picture whose values
  // say how much of each pixel the letters cover (0 nothing, 255 all; its palette means nothing),
  // pixel (0, 0) at the first line's top left. Empty for an empty text.
  virtual Bitmap Coverage(const std::string& utf8, int height) = 0;
};

}  // namespace capzelt::platform
