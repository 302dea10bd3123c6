#pragma once
// The main window: hidden for the life of the program, it carries the tray icon, the hot keys
// and the app-bar registration, and is shown as the settings window.
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "hotkeys/hotkeys.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/platform_win32.h"
#include "save/save_pic.h"
#include "tray/tray_icon_win32.h"

namespace capzelt {

class TForm1 : public CaptureActions, public platform::Notifier {
 public:
  static constexpr UINT kAppBarMessage = WM_USER + 16;  // 0x410, the shell's app-bar callback

  explicit TForm1(HWND owner);  // builds the window hidden and runs FormCreate
  ~TForm1() override;           // FormDestroy, app bar and tray icon given back
  HWND Handle() const { return hwnd_; }

  void CaptureFullScreen() override;
  void CaptureActiveWindow() override;
  void CaptureRegion() override;

  void Warning(const std::string& text) override;
  void ErrorBalloon(const std::string& text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  void FormCreate();
  void FormDestroy();
  void AppBarCallback(LPARAM lParam);
  void TrayIconMouse(LPARAM lParam);

  HWND hwnd_ = nullptr;
  platform::Win32Profile profile_;
  platform::Win32System system_;
  platform::Win32FileSystem files_;
  platform::Win32Screen screen_;
  std::unique_ptr<platform::Win32HotKeyService> hotKeyService_;
  std::unique_ptr<HotKeys> hotKeys_;
  std::unique_ptr<TrayIcon> RzTrayIcon1;

  bool FullScreenAppActive = false;
  APPBARDATA AppBarData = {};
  TShortCut RectCaptureHotKey = 0;  // the region shortcut as the settings window holds it
};

}  // namespace capzelt
