#pragma once
// The program's icon in the notification area, with its tooltip and error balloons. Added when
// constructed, added again when the shell's taskbar is re-created, removed when destroyed.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace capzelt {

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 1;

  TrayIcon(HWND window, HICON icon, const std::string& tip);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The shell's "TaskbarCreated" message; answer it with Readd().
  static UINT TaskbarCreatedMessage();
  void Readd();

  enum BalloonIcon { kNone = 0, kInfo = 1, kWarning = 2, kError = 3 };
  void ShowBalloonMessage(const std::string& title, const std::string& text, BalloonIcon icon,
                          int seconds);

 private:
  NOTIFYICONDATAW data_;
  bool added_ = false;
};

}  // namespace capzelt
