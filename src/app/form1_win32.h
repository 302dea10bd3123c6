#pragma once
// The main window: hidden for the life of the program, it carries the tray icon, the hot keys
// and the app-bar registration, and is shown as the settings window.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <vector>

#include "hotkeys/hotkeys.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/keyboard_win32.h"
#include "platform/win32/platform_win32.h"
#include "capture/window_capture.h"
#include "save/save_pic.h"
#include "settings/settings_window.h"
#include "tray/tray_icon_win32.h"

namespace capzelt {

class TForm1 : public CaptureActions, public platform::Notifier, public SettingsControls {
 public:
  static constexpr UINT kAppBarMessage = WM_USER + 16;  // 0x410, the shell's app-bar callback

  explicit TForm1(HWND owner);  // builds the window hidden and runs FormCreate
  ~TForm1() override;           // FormDestroy, app bar and tray icon given back
  HWND Handle() const { return hwnd_; }

  // Captures.
  void CaptureFullScreen() override;
  void CaptureActiveWindow() override;
  void CaptureRegion() override;

  // Notices.
  void Warning(const std::string& text) override;
  void ErrorBalloon(const std::string& text) override;

  // The settings window's controls.
  TShortCut RectCaptureHotKey() override;
  void SetRectCaptureHotKey(TShortCut code) override;
  std::string SavePathText() override;
  void SetSavePathText(const std::string& text) override;
  int FormatIndex() override;
  void SetFormatIndex(int index) override;
  int NameIndex() override;
  void SetNameIndex(int index) override;
  void Hide() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PathEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR form);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void PlaceControls(UINT dpi);
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void TrayIconMouse(LPARAM lParam);
  void Command(UINT id);

  // Tray menu items.
  void N1Click();          // full-screen capture
  void ActiveMenuClick();  // window capture
  void N2Click();          // region capture
  void N4Click();          // settings
  void N5Click();          // about
  void AuthorClick();      // the maker's web page
  void N6Click();          // exit
  // Settings window.
  void SaveSettingClick();
  void CancelSettingClick();
  void SavePathEditButtonClick();

  SettingsWindowServices SettingsServices() { return {profile_, system_, keyboard_}; }
  CaptureServices Services() { return {screen_, *this, {profile_, system_, files_}}; }

  HWND hwnd_ = nullptr;
  platform::Win32Profile profile_;
  platform::Win32System system_;
  platform::Win32FileSystem files_;
  platform::Win32Screen screen_;
  platform::Win32Keyboard keyboard_;
  platform::Win32WindowInfo windowInfo_;
  std::unique_ptr<platform::Win32HotKeyService> hotKeyService_;
  std::unique_ptr<HotKeys> hotKeys_;
  std::unique_ptr<TrayIcon> RzTrayIcon1;

  FullScreenAppWatch fullScreenApp_;
  APPBARDATA AppBarData = {};

  struct Placed {
    HWND hwnd;
    int x, y, w, h;  // at 96 dpi
  };
  std::vector<Placed> layout_;
  HFONT font_ = nullptr;
  HBRUSH readOnlyBrush_ = nullptr;
  HBITMAP authorPicture_ = nullptr;  // the picture beside the maker's menu item
  bool placed_ = false;              // centred once, then left where the user put it
  HWND SavePathEdit = nullptr, FormatComboBox = nullptr, NameComboBox = nullptr,
       FullScreenHotkey = nullptr, ActiveEdit = nullptr, RectCaptureHotKeyBox = nullptr;
};

}  // namespace capzelt
