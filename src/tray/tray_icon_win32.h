#pragma once
// The program's icon in the notification area, with its tooltip and its balloons (the error
// balloons and the notice of a saved picture). Added when constructed, added again when the
// shell's taskbar is re-created, removed when destroyed. Its picture is sized for the scale of
// the taskbar's monitor and follows that scale.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "platform/win32/handles_win32.h"

namespace capzelt {

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 1;

  // `icon` names the program's icon resource; `tip` is UTF-8.
  TrayIcon(HWND window, const wchar_t* icon, const std::string& tip);

  // The shell's "TaskbarCreated" message; answer it with Readd().
  static UINT TaskbarCreatedMessage();
  void Readd();
  // Loads the picture again when the taskbar's scale now asks for another size. For the
  // messages that tell of a new scale or new screens.
  void FollowScale();
  // Takes the icon off the notification area now, for good.
  void Remove();

  enum BalloonIcon { kNone = 0, kInfo = 1, kWarning = 2, kError = 3 };
  // Title and text are UTF-8. `seconds` 0 leaves the time to the system; `sound` false keeps
  // the balloon from playing one of its own. A click on it reaches the callback message as
  // NIN_BALLOONUSERCLICK.
  void ShowBalloonMessage(const std::string& title, const std::string& text, BalloonIcon icon,
                          int seconds, bool sound = true);

 private:
  static NOTIFYICONDATAW Data(HWND window, HICON icon, const std::string& tip);
  win32::Icon Load(int size) const;

  const wchar_t* iconName_;
  int size_;
  win32::Icon picture_;
  std::optional<win32::NotifyIconRegistration> icon_;
};

}  // namespace capzelt
