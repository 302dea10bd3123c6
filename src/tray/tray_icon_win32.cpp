#include "tray/tray_icon_win32.h"

#include <shellscalingapi.h>

#include <algorithm>
#include <cwchar>

#include "image/geometry.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt {

namespace {

template <size_t N>
void CopyCut(wchar_t (&to)[N], const std::string& utf8) {
  const std::wstring text = win32::WideFromUtf8(utf8);
  const size_t n = std::min(text.size(), N - 1);
  std::wmemcpy(to, text.data(), n);
  to[n] = L'\0';
}

// The side of the tray icon's picture. The notification area sits on the taskbar of the primary
// monitor and shows small icons at that monitor's scale, which can change while the program
// runs (the user picks another scale, the primary monitor changes). GetSystemMetrics answers a
// per-monitor aware program at the scale it started with; the primary monitor's scale of now
// is asked of the monitor itself.
int SizeForTaskbar() {
  UINT dpi = 0, dpiY = 0;
  const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (FAILED(GetDpiForMonitor(primary, MDT_EFFECTIVE_DPI, &dpi, &dpiY))) dpi = 0;
  return Scaled(GetSystemMetricsForDpi(SM_CXSMICON, 96), int(dpi));
}

}  // namespace

NOTIFYICONDATAW TrayIcon::Data(HWND window, HICON icon, const std::string& tip) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = 1;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon;
  CopyCut(data.szTip, tip);
  return data;
}

TrayIcon::TrayIcon(HWND window, const wchar_t* icon, const std::string& tip)
    : iconName_(icon), size_(SizeForTaskbar()), picture_(Load(size_)) {
  icon_.emplace(Data(window, picture_.Get(), tip));
}

win32::Icon TrayIcon::Load(int size) const {
  return win32::Icon(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), iconName_, IMAGE_ICON, size, size, 0)));
}

UINT TrayIcon::TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

// Also when the first add failed: a shell that was not up at start-up announces itself so.
void TrayIcon::Readd() {
  if (!icon_) return;
  FollowScale();
  icon_->Add();
}

void TrayIcon::FollowScale() {
  const int size = SizeForTaskbar();
  if (size == size_ || !icon_) return;
  win32::Icon picture = Load(size);
  if (!picture) return;
  icon_->SetIcon(picture.Get());
  picture_ = std::move(picture);  // the old picture only once the shell shows the new one
  size_ = size;
}

void TrayIcon::Remove() { icon_.reset(); }

void TrayIcon::ShowBalloonMessage(const std::string& title, const std::string& text,
                                  BalloonIcon icon, int seconds, bool sound) {
  if (!icon_ || !icon_->Added()) return;
  NOTIFYICONDATAW balloon = icon_->data();
  balloon.uFlags = NIF_INFO;
  balloon.szInfo[0] = balloon.szInfoTitle[0] = L'\0';
  if (!Shell_NotifyIconW(NIM_MODIFY, &balloon))  // takes down a balloon still on screen
    REPORT_FAILURE(L"Shell_NotifyIconW(NIM_MODIFY)", GetLastError());
  CopyCut(balloon.szInfoTitle, title);
  CopyCut(balloon.szInfo, text);
  static const DWORD kFlags[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};
  balloon.dwInfoFlags = kFlags[icon] | (sound ? 0 : NIIF_NOSOUND);
  balloon.uTimeout = UINT(seconds) * 1000;
  if (!Shell_NotifyIconW(NIM_MODIFY, &balloon))
    REPORT_FAILURE(L"Shell_NotifyIconW(NIM_MODIFY)", GetLastError());
}

}  // namespace capzelt
