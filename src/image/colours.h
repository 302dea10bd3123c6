#pragma once
// The colours every layer agrees on: the program's own marks and which colours count as light.
#include <cstdint>

namespace capzelt {

// The blue of the program's own marks on the screen (a kept selection's frame and handles, the
// outline of the window a click would take, a pin's frame, the chosen colour on the toolbar),
// 0xRRGGBB: it shows on light and dark.
inline constexpr uint32_t kMarkColour = 0x1E90FF;

// Whether `rgb` (0xRRGGBB) is too light to read on white: by its luma (Rec. 601), so yellow and
// white are light and the full red, green and blue are not.
inline bool IsLight(uint32_t rgb) {
  return 299 * int((rgb >> 16) & 0xFF) + 587 * int((rgb >> 8) & 0xFF) + 114 * int(rgb & 0xFF) >
         160000;
}

}  // namespace capzelt
