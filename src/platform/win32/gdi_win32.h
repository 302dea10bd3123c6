#pragma once
// Our picture and rectangle types as GDI takes them.
#include <windows.h>

#include "image/bitmap.h"

namespace capzelt::win32 {

inline Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The header of a 32-bit picture of `width` x `rows` with its top row first.
inline BITMAPINFO TopDown32(int width, int rows) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace capzelt::win32
