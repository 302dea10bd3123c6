#include "platform/win32/pointer_win32.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/handles_win32.h"

namespace capzelt::platform {

std::optional<PointerShape> Win32PointerSource::Shape() {
  CURSORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) {
    REPORT_FAILURE(L"GetCursorInfo", GetLastError());
    return std::nullopt;
  }
  if (!(info.flags & CURSOR_SHOWING) || !info.hCursor) return std::nullopt;
  ICONINFO icon = {};
  if (!GetIconInfo(info.hCursor, &icon)) {
    REPORT_FAILURE(L"GetIconInfo", GetLastError());
    return std::nullopt;
  }
  const win32::GdiBitmap colour(icon.hbmColor), mask(icon.hbmMask);
  BITMAP bits = {};
  if (!GetObjectW(colour ? colour.Get() : mask.Get(), sizeof bits, &bits)) return std::nullopt;
  PointerShape shape;
  shape.position = {info.ptScreenPos.x, info.ptScreenPos.y};
  shape.hotSpot = {int(icon.xHotspot), int(icon.yHotspot)};
  shape.width = bits.bmWidth;
  // A shape without colour keeps its AND and XOR masks one above the other.
  shape.height = colour ? bits.bmHeight : bits.bmHeight / 2;
  // Cursors are loaded for the system's scale; on a monitor of another one Windows shows them
  // scaled to that monitor.
  shape.dpi = int(GetDpiForSystem());
  shape.id = reinterpret_cast<uintptr_t>(info.hCursor);
  return shape;
}

std::optional<PointerPicture> Win32PointerSource::Draw(const PointerShape& shape, int width,
                                                       int height) {
  const win32::MemoryDC dc(CreateCompatibleDC(nullptr));
  if (!dc || width <= 0 || height <= 0) return std::nullopt;
  PointerPicture picture{Bitmap(width, height), Bitmap(width, height)};
  for (Bitmap* over : {&picture.onBlack, &picture.onWhite}) {
    BITMAPINFO info = win32::TopDown32(width, height);
    void* bits = nullptr;
    const win32::GdiBitmap dib(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib) return std::nullopt;
    std::memset(bits, over == &picture.onBlack ? 0x00 : 0xFF, size_t(width) * height * 4);
    const win32::Selection select(dc.Get(), dib.Get());
    if (!DrawIconEx(dc.Get(), 0, 0, reinterpret_cast<HCURSOR>(shape.id), width, height, 0, nullptr,
                    DI_NORMAL)) {
      REPORT_FAILURE(L"DrawIconEx", GetLastError());
      return std::nullopt;
    }
    GdiFlush();
    std::memcpy(over->pixels.data(), bits, over->pixels.size());
  }
  return picture;
}

}  // namespace capzelt::platform
