#pragma once
// A text typed over one of our windows: an edit control of its own, with an input context of
// its own (the window beneath may have none, so that its one-key commands never start a
// composition), in the system's message font at the height asked for and in the text's colour,
// on white or, for a colour too light to read there, on dark grey. It grows with its text, up to
// the edges of a room it is given; Esc ends it. Its procedure runs inside the error guard, as
// every window procedure of ours does.
#include <windows.h>

#include <string>

#include "image/geometry.h"
#include "platform/win32/handles_win32.h"

namespace capzelt::win32 {

class TextBox {
 public:
  // Posted to the parent when Esc is pressed in the box: the box must not be destroyed while
  // its own procedure runs.
  static constexpr UINT kEscaped = WM_APP;

  TextBox() = default;
  TextBox(const TextBox&) = delete;
  TextBox& operator=(const TextBox&) = delete;
  ~TextBox() { Close(); }

  // A box at `at` (the parent's client coordinates), in the keys' focus, that may grow up to
  // the edges of `room`; lettering `height` pixels high in `rgb` (0xRRGGBB).
  void Open(HWND parent, Point at, const Rect& room, int height, uint32_t rgb);
  bool IsOpen() const { return edit_ != nullptr; }
  // Takes the box away and gives its text (UTF-8, lines ending in LF); "" when none is open.
  // The keys go back to the parent.
  std::string Close();
  // The parent's WM_CTLCOLOREDIT for the box: its colours.
  LRESULT Colours(HDC dc) const;
  // The parent's WM_COMMAND: the box grows with its text however the text came (typed, pasted,
  // undone, committed by an input method).
  void OnCommand(WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Fit();
  std::wstring Text() const;

  HWND edit_ = nullptr;  // a child: it goes with the parent
  Font font_;
  Brush background_;
  COLORREF colour_ = 0, backgroundColour_ = 0;
  Rect room_;
};

}  // namespace capzelt::win32
