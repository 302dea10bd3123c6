#pragma once
// The application: the services, the settings window and the registrations made for it (hot
// keys, tray icon, app bar), the tray menu, the notices, and the captures the hot keys and the
// menu start.
#include <windows.h>

#include <functional>
#include <map>
#include <optional>

#include "app/countdown_win32.h"
#include "app/settings_window_win32.h"
#include "capture/long_capture_win32.h"
#include "capture/overlay_win32.h"
#include "capture/pin_win32.h"
#include "capture/window_capture.h"
#include "hotkeys/command.h"
#include "hotkeys/hotkeys.h"
#include "hotkeys/keyboard_hook_win32.h"
#include "ocr/text_window_win32.h"
#include "platform/win32/clipboard_win32.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/keyboard_win32.h"
#include "platform/win32/platform_win32.h"
#include "platform/win32/pointer_win32.h"
#include "platform/win32/text_painter_win32.h"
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

  // While it lives, WM_CLOSE from outside (taskkill without /f, a restart manager) calls
  // `close`. The window itself is never destroyed by it: every other window would go with it.
  class CloseHandler {
   public:
    CloseHandler(OwnerWindow& window, std::function<void()> close) : window_(window) {
      window_.close_ = std::move(close);
    }
    ~CloseHandler() { window_.close_ = nullptr; }
    CloseHandler(const CloseHandler&) = delete;
    CloseHandler& operator=(const CloseHandler&) = delete;

   private:
    OwnerWindow& window_;
  };

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  std::function<void()> close_;
};

// The message-only window "KRVN_Capzelt_Command" to which a second start hands its command
// (WM_COPYDATA with a CommandRecord); each command taken goes to `take`, after the answer.
class CommandWindow : private win32::Window {
 public:
  explicit CommandWindow(std::function<void(const Command&)> take);
  static constexpr wchar_t kClass[] = L"KRVN_Capzelt_Command";
  // Takes `command` from the message loop, as one handed over.
  void Queue(const Command& command);

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::function<void(const Command&)> take_;
  std::vector<Command> waiting_;  // answered, not yet taken
};

class Application : public CaptureActions,
                    public platform::Notifier,
                    public TextReader,
                    private SettingsWindow::Host {
 public:
  static constexpr UINT kAppBarMessage = WM_USER + 16;  // 0x410, the shell's app-bar callback

  // Builds the settings window hidden, adds the tray icon, points the logon entry at this
  // program when the one it names is gone, loads the settings, registers the app bar and the hot
  // keys. A throw on the way gives back everything taken so far.
  explicit Application(OwnerWindow& owner);

  // A capture asked for on this start's command line, taken once the message loop runs.
  void QueueCommand(const Command& command) { commands_->Queue(command); }

  // The message loop, until Quit.
  void Run();

  void CaptureFullScreen() override;
  void CaptureActiveWindow() override;
  void CaptureRegion() override;  // after "[Capture] Delay", at once during a count-down
  void CaptureLastRegion() override;

  void HotKeyRefused(platform::CaptureKind capture) override;
  void CaptureFailed(platform::CaptureKind capture) override;
  void PictureSaved(const std::wstring& path) override;

 private:
  void ShowErrorBalloon(const char* text);
  // A window that reads the text of `picture`, taken from `at` on the screen.
  void ReadText(Bitmap picture, const Rect& at) override;
  void TakeCommand(const Command& command);
  void LoadSettings(SettingsControls& controls) override;
  void StoreSettings(SettingsControls& controls) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Ends the program as the menu's Exit does: a capture still waiting is not taken, an open
  // overlay closes without a file, an open menu or box closes, and the message loop ends; the
  // registrations go as the application does. Once.
  void Quit();
  // WM_ENDSESSION, which every top-level window of the program gets.
  void EndSession(bool ending, LPARAM reasons);

  enum class MenuId : UINT {
    Separator = 0,
    FullScreen = 101,
    ActiveWindow,
    Region,
    Delay,  // the submenu, or the cancel while a count-down runs
    Delay3,
    Delay5,
    Delay10,
    LastRegion,
    Settings,
    About,
    Maker,
    Exit,
  };
  using Action = void (Application::*)();
  struct MenuCommand {
    MenuId id;
    const char* text;        // UTF-8
    Action action;
    const wchar_t* picture;  // a bitmap resource shown beside the text, or none
  };
  static const MenuCommand kMenu[];
  static const MenuCommand kDelayMenu[];  // the submenu of MenuId::Delay
  UINT TrackTrayMenu();
  HBITMAP MenuPicture(const wchar_t* name);
  void ShowTrayMenu();
  void FullScreenCommand();
  void ActiveWindowCommand();
  void RegionCommand();
  void Delay3Command();
  void Delay5Command();
  void Delay10Command();
  void CancelDelayCommand();
  void LastRegionCommand();
  void SettingsCommand();
  void AboutCommand();
  void MakerCommand();
  void ExitCommand();
  // The menu's captures start after a pause, with the message loop running meanwhile; a
  // later choice replaces a capture still waiting.
  void RunLater(UINT milliseconds, Action action);
  void FullScreenAndTrim();
  void RegionAndTrim();
  void LastRegionAndTrim();
  // The overlay now, with no delay.
  void OpenRegion();
  // The count-down of `seconds` before `capture` (at once for 0).
  void Later(int seconds, Action capture);

  SettingsWindowServices SettingsServices() {
    return {profile_, system_, keyboard_, loginEntry_};
  }
  CaptureServices Services() {
    return {screen_, *this, {profile_, system_, files_}, clipboard_, &pointer_};
  }

  HWND owner_;
  platform::Win32Profile profile_;
  platform::Win32System system_;
  platform::Win32FileSystem files_;
  platform::Win32Screen screen_;
  platform::Win32Keyboard keyboard_;
  platform::Win32RegistryValue loginEntry_;
  platform::Win32WindowInfo windowInfo_;
  // Picking a window on the overlay takes a pin as any other window.
  platform::Win32WindowList windowList_{{PinWindow::kClassName}};
  platform::Win32PointerSource pointer_;
  FullScreenAppWatch fullScreenApp_;
  bool quitting_ = false;

  // The settings window first: every registration below is made for it and must be given
  // back before it goes.
  SettingsWindow settings_;
  TrayIcon trayIcon_;
  platform::Win32Clipboard clipboard_;
  platform::Win32HotKeyService hotKeyService_;
  KeyboardHook keyboardHook_;  // before the hot keys, which hand it the keys they cannot have
  HotKeys hotKeys_;
  std::optional<win32::AppBarRegistration> appBar_;
  std::map<const wchar_t*, win32::GdiBitmap> menuPictures_;  // loaded with the first menu
  win32::Timer delay_;
  Action delayed_ = nullptr;
  ocr::TextWindows textWindows_;  // closed by Quit
  PinBoard pins_;  // owned by the owner window; closed by Quit
  LongCaptureRoom longRoom_;  // a long capture's frame and panel; ended by Quit
  RegionOverlayWindow overlayWindow_;  // owned by the settings window, so gone before it
  platform::Win32TextPainter lettering_;
  RegionChoices regionChoices_;
  CountDownWindow countDown_;          // owned by the settings window, so gone before it
  std::optional<CommandWindow> commands_;  // made last: the program is ready then
  std::optional<Point> hotKeyPointer_;  // while a WM_HOTKEY is handled: the pointer at its key
  Point Pointer() const;                // that, else the pointer now
  // The file the balloon on the screen names; empty when the last balloon was another one.
  std::wstring noticePath_;
  OwnerWindow::CloseHandler close_;  // last: Quit uses the others
};

}  // namespace capzelt
