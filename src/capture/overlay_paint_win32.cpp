#include "capture/overlay_paint_win32.h"

#include "image/dirty_rects.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/handles_win32.h"

namespace capzelt {

std::vector<Rect> UpdateRects(HWND window) {
  std::vector<Rect> rects;
  const win32::Region update(CreateRectRgn(0, 0, 0, 0));
  GetUpdateRgn(window, update.Get(), FALSE);
  std::vector<char> data(GetRegionData(update.Get(), 0, nullptr));
  if (!data.empty() &&
      GetRegionData(update.Get(), DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data()))) {
    const auto* region = reinterpret_cast<const RGNDATA*>(data.data());
    const RECT* r = reinterpret_cast<const RECT*>(region->Buffer);
    for (DWORD i = 0; i < region->rdh.nCount; ++i) rects.push_back(win32::FromRECT(r[i]));
  }
  return MergeDirty(rects);
}

// Each rectangle on its own: a cross-hair move changes two thin lines, whose bounding box would
// be the whole screen.
void PaintOverlay(HWND window, const RegionOverlay& overlay) {
  std::vector<Rect> rects = UpdateRects(window);
  const win32::Paint paint(window);
  if (rects.empty()) rects.push_back(win32::FromRECT(paint.area()));
  const Bitmap& display = overlay.Display();
  for (const Rect& area : rects) {
    const Rect r = area.Intersect({0, 0, display.width, display.height});
    if (r.Empty()) continue;
    // The rows top..bottom as a top-down picture of their own.
    const BITMAPINFO info = win32::TopDown32(display.width, r.Height());
    if (!SetDIBitsToDevice(paint.dc(), r.left, r.top, DWORD(r.Width()), DWORD(r.Height()),
                           r.left, 0, 0, UINT(r.Height()), display.Row(r.top), &info,
                           DIB_RGB_COLORS))
      REPORT_FAILED_CALL(L"SetDIBitsToDevice");
  }
  // The layers over it, whole: the paint's clipping keeps them to what needs painting.
  for (const Layer& layer : overlay.Layers()) {
    const Bitmap& picture = *layer.picture;
    const BITMAPINFO info = win32::TopDown32(picture.width, picture.height);
    if (!SetDIBitsToDevice(paint.dc(), layer.area.left, layer.area.top, DWORD(picture.width),
                           DWORD(picture.height), 0, 0, 0, UINT(picture.height),
                           picture.pixels.data(), &info, DIB_RGB_COLORS))
      REPORT_FAILED_CALL(L"SetDIBitsToDevice");
  }
}

}  // namespace capzelt
