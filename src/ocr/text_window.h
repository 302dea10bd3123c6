#pragma once
// The text window's layout, decided here and only applied by the window: the picture that was
// read on the left, scaled down to fit; the text box on the right; the buttons under it.
#include "image/geometry.h"

namespace capzelt::ocr {

struct TextWindowLayout {
  Rect picture;  // where the picture shows, its shape kept, never enlarged
  Rect text;     // the text box
  Rect copy, close;  // the buttons, right-aligned under the text box
};

// The layout of a client area of `width` x `height` at `dpi` for a picture of `pictureWidth` x
// `pictureHeight`.
TextWindowLayout LayOutTextWindow(int width, int height, int pictureWidth, int pictureHeight,
                                  int dpi);
// The client area a new window wants at `dpi` for such a picture, kept within `room` (the
// monitor's work area less the frame).
Rect TextWindowClient(int pictureWidth, int pictureHeight, int dpi, const Rect& room);
// Where a window of `size` goes: centred on `selection`, moved wholly onto `workArea` where it
// fits (from its top left where it does not).
Rect PlaceTextWindow(const Rect& selection, int width, int height, const Rect& workArea);

}  // namespace capzelt::ocr
