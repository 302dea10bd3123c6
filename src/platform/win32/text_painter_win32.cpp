/*
 * Turns a UTF-8 text into an 8-bit coverage bitmap by having GDI draw it in white on black memory
 * pixels. The text is measured first, a 32-bit section of that size is made and drawn on, and its
 * pixels are then reduced to one byte each. An empty text, a height of zero or less or an empty
 * measurement gives an empty bitmap.
 */
#include "platform/win32/text_painter_win32.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/failure.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt::platform {

Bitmap Win32TextPainter::Coverage(const std::string& utf8, int height) {
  const std::wstring text = win32::WideFromUtf8(utf8);
  if (text.empty() || height <= 0) return {};

  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTW face = {};
  // Should the query fail, the face stays zeroed and GDI picks a font itself, still at the height
  // asked for.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    face = metrics.lfMessageFont;
  face.lfHeight = -height;  // negative: the character height, without the internal leading
  face.lfWidth = 0;
  face.lfQuality = ANTIALIASED_QUALITY;
  const win32::Font font(CreateFontIndirectW(&face));
  const win32::MemoryDC dc(CreateCompatibleDC(nullptr));
  if (!font || !dc) throw Failure(Failure::kOutOfResources);
  const win32::Selection selectFont(dc.Get(), font.Get());

  // Measuring and drawing share these flags, or the box might not fit the text; DT_NOPREFIX keeps
  // "&" a plain character.
  constexpr UINT kFormat = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS;
  RECT box = {0, 0, 0, 0};
  DrawTextW(dc.Get(), text.c_str(), int(text.size()), &box, kFormat | DT_CALCRECT);
  const int width = box.right - box.left, rows = box.bottom - box.top;
  if (width <= 0 || rows <= 0) return {};

  BITMAPINFO info = win32::TopDown32(width, rows);
  void* bits = nullptr;
  const win32::GdiBitmap surface(
      CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!surface) throw std::bad_alloc();
  const win32::Selection selectSurface(dc.Get(), surface.Get());
  // White letters on the section's black: each channel is then the coverage itself.
  SetTextColor(dc.Get(), RGB(255, 255, 255));
  // The default opaque mode would fill white behind the letters, which would read as full
  // coverage.
  SetBkMode(dc.Get(), TRANSPARENT);
  DrawTextW(dc.Get(), text.c_str(), int(text.size()), &box, kFormat);
  // GDI may batch its calls, so the drawing must be finished before the memory is read directly.
  GdiFlush();

  Bitmap coverage(width, rows, 8);
  const auto* source = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < rows; ++y) {
    // Rows of 32-bit pixels need no padding: at width 10, row 2 starts at byte 80.
    const uint8_t* in = source + size_t(y) * width * 4;
    uint8_t* out = coverage.Row(y);
    for (int x = 0; x < width; ++x, in += 4) out[x] = std::max({in[0], in[1], in[2]});
  }
  return coverage;
}

}  // namespace capzelt::platform
