#pragma once
// Painting the region overlay's picture: the rectangles of the window's update region from the
// overlay's display, then the layers over it.
#include <windows.h>

#include <vector>

#include "capture/overlay.h"

namespace capzelt {

// The rectangles the next WM_PAINT of `window` paints: its update region's, merged again where
// the region cut them into bands of rows (a rectangle beside the toolbar splits the toolbar in
// three); none when nothing needs painting.
std::vector<Rect> UpdateRects(HWND window);

// The WM_PAINT of a window whose client area shows `overlay`'s picture.
void PaintOverlay(HWND window, const RegionOverlay& overlay);

}  // namespace capzelt
