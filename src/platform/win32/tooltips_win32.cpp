/*
 * Keeps one tooltip control in step with a list of areas and texts. Show copies the list, returns
 * early if it matches the one last shown, and otherwise empties the control and adds a tool per
 * tip.
 */
#include "platform/win32/tooltips_win32.h"

#include <commctrl.h>

#include "platform/win32/gdi_win32.h"

namespace capzelt::win32 {

void Tooltips::Show(HWND window, const std::vector<Tip>& tips) {
  std::vector<std::pair<Rect, std::wstring>> wanted;
  for (const Tip& t : tips) wanted.emplace_back(t.area, t.text);
  if (wanted == shown_ && (wanted.empty() || IsWindow(control_.Get()))) return;
  if (control_ && !IsWindow(control_.Get())) control_.Detach();
  if (!control_ && !wanted.empty())
    control_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, window, nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
  if (!control_) return;
  shown_ = std::move(wanted);
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.hwnd = window;
  // Index 0 is asked for each time, as a deletion moves the next tool there; the enumeration fills
  // in the window and id that the deletion needs.
  while (SendMessageW(control_.Get(), TTM_ENUMTOOLSW, 0, LPARAM(&info))) {
    SendMessageW(control_.Get(), TTM_DELTOOLW, 0, LPARAM(&info));
    info = {};
    info.cbSize = sizeof info;
  }
  UINT id = 0;
  for (const auto& [area, text] : shown_) {
    info = {};
    info.cbSize = sizeof info;
    // The control subclasses the window to see its mouse messages, so the window need not relay
    // them.
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = ++id;
    info.rect = ToRECT(area);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(control_.Get(), TTM_ADDTOOLW, 0, LPARAM(&info));
  }
}

}  // namespace capzelt::win32
