#pragma once
// Tooltips over parts of a window's client area: one tooltip control of the window's, its tools
// made anew whenever the parts change.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "image/geometry.h"
#include "platform/win32/handles_win32.h"

namespace capzelt::win32 {

class Tooltips {
 public:
  struct Tip {
    Rect area;  // in the window's client coordinates
    const wchar_t* text;
  };
  // In place of the tips before; none takes them all away. The control is made with the first
  // tip (and again, should the system have destroyed it with its window): a window that shows
  // no tips has no top-most window of ours beside it.
  void Show(HWND window, const std::vector<Tip>& tips);

 private:
  WindowHandle control_;
  std::vector<std::pair<Rect, std::wstring>> shown_;
};

}  // namespace capzelt::win32
