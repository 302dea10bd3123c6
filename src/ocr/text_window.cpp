/*
 * Computes the rectangles for a window with a picture beside its text, by arithmetic alone. A new
 * window first gets its wanted client size, then its place on the screen; the layout is worked out
 * again from whatever client size the window really has. Lengths written here are for 100 % and go
 * through Scaled before use.
 */
#include "ocr/text_window.h"

#include <algorithm>

namespace capzelt::ocr {

namespace {

// At 100 %: the gap around and between the parts, a button, the text box's least width.
constexpr int kGap = 8, kButtonWidth = 80, kButtonHeight = 26, kTextWidth = 320;

}  // namespace

TextWindowLayout LayOutTextWindow(int width, int height, int pictureWidth, int pictureHeight,
                                  int dpi) {
  const int gap = Scaled(kGap, dpi), bw = Scaled(kButtonWidth, dpi),
            bh = Scaled(kButtonHeight, dpi);
  TextWindowLayout l;
  // The picture gets at most half the width; the text box the rest.
  const int roomW = std::max(0, width / 2 - 2 * gap), roomH = std::max(0, height - 2 * gap);
  int w = std::min(pictureWidth, roomW), h = std::min(pictureHeight, roomH);
  if (pictureWidth > 0 && pictureHeight > 0) {
    // Compares the two shapes by cross-multiplying, in 64 bits against overflow, to find the
    // tighter side. An 800 x 400 picture in a room of 300 x 300 gives 120000 against 240000, so
    // the width stays 300 and the height becomes 150.
    if (int64_t(w) * pictureHeight > int64_t(h) * pictureWidth)
      w = int(int64_t(h) * pictureWidth / pictureHeight);
    else
      h = int(int64_t(w) * pictureHeight / pictureWidth);
  }
  l.picture = {gap, gap, gap + std::max(w, 0), gap + std::max(h, 0)};
  const int textLeft = l.picture.right + gap;
  const int buttonsTop = std::max(gap, height - gap - bh);
  // The lower bounds keep a tiny window from turning a rectangle inside out; it becomes empty
  // instead.
  l.text = {textLeft, gap, std::max(textLeft, width - gap), std::max(gap, buttonsTop - gap)};
  l.close = {std::max(textLeft, width - gap - bw), buttonsTop, std::max(textLeft, width - gap),
             buttonsTop + bh};
  l.copy = {std::max(textLeft, l.close.left - gap - bw), buttonsTop,
            std::max(textLeft, l.close.left - gap), buttonsTop + bh};
  return l;
}

Rect TextWindowClient(int pictureWidth, int pictureHeight, int dpi, const Rect& room) {
  const int gap = Scaled(kGap, dpi);
  const int w = pictureWidth + Scaled(kTextWidth, dpi) + 3 * gap;
  const int h = std::max(pictureHeight + 2 * gap, Scaled(200, dpi));
  return {0, 0, std::clamp(w, Scaled(480, dpi), std::max(1, room.Width())),
          std::clamp(h, 0, std::max(1, room.Height()))};
}

Rect PlaceTextWindow(const Rect& selection, int width, int height, const Rect& workArea) {
  int left = (selection.left + selection.right) / 2 - width / 2;
  int top = (selection.top + selection.bottom) / 2 - height / 2;
  // The work area's left edge is applied last, so it wins when the window is too wide: 1200 in an
  // area from 0 to 1000 gives -200, then 0.
  left = std::max(workArea.left, std::min(left, workArea.right - width));
  top = std::max(workArea.top, std::min(top, workArea.bottom - height));
  return {left, top, left + width, top + height};
}

}  // namespace capzelt::ocr
