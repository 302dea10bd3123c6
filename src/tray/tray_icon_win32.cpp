#include "tray/tray_icon_win32.h"

#include <algorithm>
#include <cwchar>

#include "platform/win32/desktop_win32.h"

namespace capzelt {

namespace {
template <size_t N>
void CopyCut(wchar_t (&to)[N], const std::string& utf8) {
  const std::wstring text = platform::Widen(utf8);
  const size_t n = std::min(text.size(), N - 1);
  std::wmemcpy(to, text.data(), n);
  to[n] = L'\0';
}
}  // namespace

TrayIcon::TrayIcon(HWND window, HICON icon, const std::string& tip) : data_() {
  data_.cbSize = sizeof data_;
  data_.hWnd = window;
  data_.uID = 1;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = kCallbackMessage;
  data_.hIcon = icon;
  CopyCut(data_.szTip, tip);
  added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
}

TrayIcon::~TrayIcon() {
  if (added_) Shell_NotifyIconW(NIM_DELETE, &data_);
}

UINT TrayIcon::TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

void TrayIcon::Readd() {
  // Also when the first add failed: a shell that was not up at start-up announces itself so.
  if (Shell_NotifyIconW(NIM_ADD, &data_)) added_ = true;
}

void TrayIcon::ShowBalloonMessage(const std::string& title, const std::string& text,
                                  BalloonIcon icon, int seconds) {
  if (!added_) return;
  NOTIFYICONDATAW balloon = data_;
  balloon.uFlags = NIF_INFO;
  balloon.szInfo[0] = balloon.szInfoTitle[0] = L'\0';
  Shell_NotifyIconW(NIM_MODIFY, &balloon);  // takes down a balloon still on screen
  CopyCut(balloon.szInfoTitle, title);
  CopyCut(balloon.szInfo, text);
  static const DWORD kFlags[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};
  balloon.dwInfoFlags = kFlags[icon];
  balloon.uTimeout = UINT(seconds) * 1000;
  Shell_NotifyIconW(NIM_MODIFY, &balloon);
}

}  // namespace capzelt
