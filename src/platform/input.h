#pragma once
// The system's words for the keyboard and the mouse that the portable logic takes: the
// virtual keys it acts on, the drag rectangle and the wheel's notches.
#include "image/geometry.h"

namespace capzelt::platform {

// Virtual keys, the system's codes (letters and digits are their own capitals' codes).
inline constexpr int kTabKey = 0x09, kReturnKey = 0x0D, kEscapeKey = 0x1B;
inline constexpr int kLeftKey = 0x25, kUpKey = 0x26, kRightKey = 0x27, kDownKey = 0x28;
inline bool IsArrowKey(int key) { return key >= kLeftKey && key <= kDownKey; }

// The pixels a press at `press` may wander over and still be a click, as the system's
// DragDetect has it: a rectangle of `size` (SM_CXDRAG x SM_CYDRAG at the scale of the monitor
// under the press) centred on the press, so the pointer may go half of each to either side; a
// size of 4 lets it go 2 pixels every way.
inline Rect DragRect(Point press, Size size) {
  return {press.x - size.width / 2, press.y - size.height / 2, press.x + size.width / 2 + 1,
          press.y + size.height / 2 + 1};
}

// The wheel's turn in whole notches: a touchpad or a smooth wheel sends parts of a notch, a
// fast turn several at once.
class WheelNotches {
 public:
  static constexpr int kDelta = 120;  // one notch (WHEEL_DELTA)
  // The notches that `delta` completes, up positive; the rest waits for the next turn.
  int Take(int delta) {
    rest_ += delta;
    const int notches = rest_ / kDelta;
    rest_ -= notches * kDelta;
    return notches;
  }

 private:
  int rest_ = 0;
};

}  // namespace capzelt::platform
