#include "platform/win32/text_box_win32.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>

#include "image/colours.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt::win32 {

void TextBox::Open(HWND parent, Point at, const Rect& room, int height, uint32_t rgb) {
  Close();
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  metrics.lfMessageFont.lfHeight = -height;
  metrics.lfMessageFont.lfQuality = ANTIALIASED_QUALITY;
  font_.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
  colour_ = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  backgroundColour_ = IsLight(rgb) ? RGB(48, 48, 48) : RGB(255, 255, 255);
  background_.Reset(CreateSolidBrush(backgroundColour_));
  room_ = room;
  edit_ = CreateWindowExW(0, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                          at.x, at.y, 1, 1, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!edit_) return;
  ImmAssociateContextEx(edit_, nullptr, IACE_DEFAULT);
  SendMessageW(edit_, WM_SETFONT, WPARAM(font_.Get()), FALSE);
  SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SetWindowSubclass(edit_, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
  Fit();
  SetFocus(edit_);
}

std::wstring TextBox::Text() const {
  const int length = GetWindowTextLengthW(edit_);
  std::wstring typed(size_t(length) + 1, L'\0');
  typed.resize(size_t(GetWindowTextW(edit_, typed.data(), length + 1)));
  return typed;
}

// The control as large as its text and a character more, within the room: the picture beneath
// stays in view around it.
void TextBox::Fit() {
  std::wstring typed = Text();
  typed += L"W";  // room for the next character; also gives an empty last line its height
  RECT need = {0, 0, 0, 0};
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ old = SelectObject(dc.Get(), font_.Get());
  DrawTextW(dc.Get(), typed.c_str(), int(typed.size()), &need, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc.Get(), old);
  const int w = std::min<int>(need.right + 2, room_.Width());
  const int h = std::min<int>(need.bottom + 2, room_.Height());
  SetWindowPos(edit_, nullptr, 0, 0, std::max(w, 1), std::max(h, 1),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TextBox::Close() {
  if (!edit_) return {};
  // A composition still open (a click on the toolbar or outside) is part of the text.
  if (const HIMC context = ImmGetContext(edit_)) {
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(edit_, context);
  }
  const HWND parent = GetParent(edit_);
  // An edit control's lines end in CR LF; the text's in LF.
  std::wstring lines;
  for (wchar_t c : Text())
    if (c != L'\r') lines += c;
  DestroyWindow(std::exchange(edit_, nullptr));
  if (parent) SetFocus(parent);
  return Utf8FromWide(lines);
}

LRESULT TextBox::Colours(HDC dc) const {
  SetTextColor(dc, colour_);
  SetBkColor(dc, backgroundColour_);
  return LRESULT(background_.Get());
}

void TextBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (edit_ && HWND(lParam) == edit_ && HIWORD(wParam) == EN_UPDATE) Fit();
}

LRESULT CALLBACK TextBox::Proc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
  LRESULT result = 0;
  Guarded([&] {
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
      // Esc ends the text and keeps it; a second Esc, on the parent, cancels there.
      PostMessageW(GetParent(edit), kEscaped, 0, 0);
      return;
    }
    if (msg == WM_CHAR && wParam == 27) return;  // no beep
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(edit, Proc, 0);
    result = DefSubclassProc(edit, msg, wParam, lParam);
  });
  return result;
}

}  // namespace capzelt::win32
