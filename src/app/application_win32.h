#pragma once
// The application: the services, the settings window and the registrations made for it (hot
// keys, tray icon, app bar), the tray menu, the notices, and the captures the hot keys and the
// menu start.
#include <windows.h>

#include <optional>

#include "app/settings_window_win32.h"
#include "capture/overlay_win32.h"
#include "capture/window_capture.h"
#include "hotkeys/hotkeys.h"
#include "hotkeys/keyboard_hook_win32.h"
#include "platform/win32/clipboard_win32.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/keyboard_win32.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/window_win32.h"
#include "save/save_pic.h"
#include "tray/tray_icon_win32.h"

namespace capzelt {

// The hidden window that owns every other window of the program and its message boxes, the
// standard error box included. As a tool window it keeps the program off the taskbar, also
// while the settings window or the overlay is open.
class OwnerWindow : public win32::Window {
 public:
  OwnerWindow();
  ~OwnerWindow() override;
};

class Application : public CaptureActions,
                    public platform::Notifier,
                    private SettingsWindow::Host {
 public:
  static constexpr UINT kAppBarMessage = WM_USER + 16;  // 0x410, the shell's app-bar callback

  // Builds the settings window hidden, adds the tray icon, points the logon entry at this
  // program when the one it names is gone, loads the settings, registers the app bar and the hot
  // keys. A throw on the way gives back everything taken so far.
  explicit Application(HWND owner);

  // The message loop, until Exit.
  void Run();

  // Captures.
  void CaptureFullScreen() override;
  void CaptureActiveWindow() override;
  void CaptureRegion() override;

  // Notices.
  void HotKeyRefused(platform::CaptureKind capture) override;
  void CaptureFailed(platform::CaptureKind capture) override;

 private:
  // The settings window's host.
  void LoadSettings(SettingsControls& controls) override;
  void StoreSettings(SettingsControls& controls) override;
  bool OtherMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // The tray menu.
  struct MenuCommand;
  static const MenuCommand kMenu[];
  UINT TrackTrayMenu();
  void ShowTrayMenu();
  void FullScreenCommand();
  void ActiveWindowCommand();
  void RegionCommand();
  void SettingsCommand();
  void AboutCommand();
  void MakerCommand();
  void ExitCommand();
  // The menu's captures start after a pause, with the message loop running meanwhile; a
  // later choice replaces a capture still waiting.
  using Action = void (Application::*)();
  void After(UINT milliseconds, Action action);
  void FullScreenAndTrim();
  void RegionAndTrim();

  SettingsWindowServices SettingsServices() {
    return {profile_, system_, keyboard_, loginEntry_};
  }
  CaptureServices Services() { return {screen_, *this, {profile_, system_, files_}, clipboard_}; }

  HWND owner_;
  platform::Win32Profile profile_;
  platform::Win32System system_;
  platform::Win32FileSystem files_;
  platform::Win32Screen screen_;
  platform::Win32Keyboard keyboard_;
  platform::Win32RegistryValue loginEntry_;
  platform::Win32WindowInfo windowInfo_;
  FullScreenAppWatch fullScreenApp_;

  // The settings window first: every registration below is made for it and must be given
  // back before it goes.
  SettingsWindow settings_;
  win32::Icon trayPicture_;
  TrayIcon trayIcon_;
  platform::Win32Clipboard clipboard_;
  platform::Win32HotKeyService hotKeyService_;
  KeyboardHook keyboardHook_;  // before the hot keys, which hand it the keys they cannot have
  HotKeys hotKeys_;
  std::optional<win32::AppBarRegistration> appBar_;
  win32::GdiBitmap makerPicture_;  // beside the maker's menu item, loaded with the first menu
  win32::Timer delay_;
  Action delayed_ = nullptr;
  RegionOverlayWindow overlayWindow_;  // owned by the settings window, so gone before it
  std::optional<Point> hotKeyPointer_;  // while a WM_HOTKEY is handled: the pointer at its key
  Point Pointer() const;                // that, else the pointer now
};

}  // namespace capzelt
