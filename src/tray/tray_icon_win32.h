#pragma once
// The program's icon in the notification area, with its tooltip and error balloons. Added when
// constructed, added again when the shell's taskbar is re-created, removed when destroyed.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/handles_win32.h"

namespace capzelt {

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 1;

  // `tip` is UTF-8; `icon` stays the caller's.
  TrayIcon(HWND window, HICON icon, const std::string& tip);

  // The shell's "TaskbarCreated" message; answer it with Readd().
  static UINT TaskbarCreatedMessage();
  void Readd();

  enum BalloonIcon { kNone = 0, kInfo = 1, kWarning = 2, kError = 3 };
  // Title and text are UTF-8. `seconds` 0 leaves the time to the system; `sound` false keeps
  // the balloon from playing one of its own. A click on it reaches the callback message as
  // NIN_BALLOONUSERCLICK.
  void ShowBalloonMessage(const std::string& title, const std::string& text, BalloonIcon icon,
                          int seconds, bool sound = true);

 private:
  static NOTIFYICONDATAW Data(HWND window, HICON icon, const std::string& tip);
  win32::NotifyIconRegistration icon_;
};

}  // namespace capzelt
