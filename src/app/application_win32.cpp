#include "app/application_win32.h"

#include <windowsx.h>

#include <utility>

#include "app/texts.h"
#include "capture/overlay_win32.h"
#include "platform/failure.h"
#include "platform/win32/text_win32.h"
#include "settings/run_at_login.h"

namespace capzelt {

namespace {

std::wstring W(const char* utf8) { return win32::WideFromUtf8(utf8); }

HWND g_boxOwner = nullptr;  // the owner of the message boxes, while there is one

// The standard error box: the error's text with a full stop added when it lacks one, the
// application title as caption, the error icon and an OK button.
void ShowErrorBox(const std::exception_ptr& error) {
  std::wstring message;
  try {
    std::rethrow_exception(error);
  } catch (const Failure& failure) {
    message = win32::WideFromAnsi(texts::FailureText(failure));
  } catch (const std::exception& e) {
    message = win32::WideFromAnsi(e.what());
  } catch (...) {
    message = W(texts::kUnexpectedError);
  }
  if (message.empty() || message.back() != L'.') message += L'.';
  MessageBoxW(g_boxOwner, message.c_str(), W(texts::kAppTitle).c_str(), MB_ICONERROR | MB_OK);
}

constexpr UINT_PTR kDelayTimer = 1;
constexpr UINT_PTR kClipboardTimer = 2;

}  // namespace

OwnerWindow::OwnerWindow() {
  win32::SetErrorReport(ShowErrorBox);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  Create({L"TApplication", LoadIconW(instance, L"MAINICON")}, WS_EX_TOOLWINDOW,
         W(texts::kAppTitle), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
         nullptr);
  g_boxOwner = hwnd();
}

OwnerWindow::~OwnerWindow() { g_boxOwner = nullptr; }

// --- creation and the message loop ------------------------------------------------------------

Application::Application(HWND owner)
    : owner_(owner),
      loginEntry_(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                  L"Capzelt"),
      settings_(owner, *this),
      trayPicture_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0))),
      trayIcon_(settings_.hwnd(), trayPicture_.Get(), texts::kAppTitle),
      clipboard_(settings_.hwnd(), kClipboardTimer,
                 [this] {
                   trayIcon_.ShowBalloonMessage(texts::kNoticeCaption, texts::kClipboardFailed,
                                                TrayIcon::kError, 10);
                 }),
      hotKeyService_(settings_.hwnd()),
      keyboardHook_(settings_.hwnd()),
      hotKeys_(hotKeyService_, *this, system_,
               ReadKeyboardHook(profile_, system_) ? &keyboardHook_ : nullptr),
      delay_(settings_.hwnd(), kDelayTimer),
      overlayWindow_(settings_.hwnd(), W(texts::kOverlayCaption)) {
  FollowMovedProgram(loginEntry_, system_);
  settings_.Hide();
  LoadSettings(settings_);
  appBar_.emplace(settings_.hwnd(), kAppBarMessage);
  hotKeys_.CreateIds();
  hotKeys_.RegHotKey(settings_.RectCaptureHotKey());
  system_.TrimWorkingSet();
}

void Application::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (settings_.DialogMessage(msg)) continue;  // Tab, Enter in the settings window
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool Application::OtherMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_HOTKEY: {
      // Where the pointer was when the key was pressed, not where it is once the message is
      // handled; the keyboard hook's posted WM_HOTKEY carries its own. Wine 8 leaves the point
      // of a hot key's message at (0, 0): there the pointer now is the nearest we have.
      static const bool pointOfHotKeyKnown =
          !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
      const DWORD at = GetMessagePos();
      if (pointOfHotKeyKnown) hotKeyPointer_ = Point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
      try {
        hotKeys_.Dispatch(uint32_t(lParam), *this);
      } catch (...) {
        hotKeyPointer_.reset();
        throw;
      }
      hotKeyPointer_.reset();
      return true;
    }
    case kAppBarMessage:
      fullScreenApp_.AppBarCallback(lParam);
      return true;
    case TrayIcon::kCallbackMessage:
      if (lParam == WM_RBUTTONUP) ShowTrayMenu();
      return true;
    case WM_TIMER:
      if (wParam == clipboard_.timerId()) {
        clipboard_.Retry();
        return true;
      }
      if (wParam != delay_.id()) return false;
      delay_.Stop();
      if (const Action action = std::exchange(delayed_, nullptr)) (this->*action)();
      return true;
    default:
      if (msg == TrayIcon::TaskbarCreatedMessage()) trayIcon_.Readd();
      return false;
  }
}

// --- the settings window ----------------------------------------------------------------------

void Application::LoadSettings(SettingsControls& controls) {
  capzelt::LoadSettings(controls, SettingsServices());
}

void Application::StoreSettings(SettingsControls& controls) {
  SaveSettings(controls, SettingsServices(),
               [this](TShortCut region) { hotKeys_.RegHotKey(region); });
}

// --- the tray menu ----------------------------------------------------------------------------

struct Application::MenuCommand {
  UINT id;           // 0: a separator line
  const char* text;  // UTF-8
  Action action;
};

const Application::MenuCommand Application::kMenu[] = {
    {101, texts::kMenuFullScreen, &Application::FullScreenCommand},
    {102, texts::kMenuActiveWindow, &Application::ActiveWindowCommand},
    {103, texts::kMenuRegion, &Application::RegionCommand},
    {0, nullptr, nullptr},
    {104, texts::kMenuSettings, &Application::SettingsCommand},
    {0, nullptr, nullptr},
    {105, texts::kMenuAbout, &Application::AboutCommand},
    {106, texts::kMenuMaker, &Application::MakerCommand},
    {0, nullptr, nullptr},
    {107, texts::kMenuExit, &Application::ExitCommand},
};

// Shows the menu at the pointer and returns the chosen command's id, 0 for none.
UINT Application::TrackTrayMenu() {
  POINT at;
  GetCursorPos(&at);
  const win32::Menu menu(CreatePopupMenu());
  for (const MenuCommand& c : kMenu) {
    if (c.id == 0) {
      AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    AppendMenuW(menu.Get(), MF_STRING, c.id, W(c.text).c_str());
    if (c.action == &Application::MakerCommand) {
      if (!makerPicture_)
        makerPicture_.Reset(static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), L"AUTHOR", IMAGE_BITMAP, 0, 0,
                       LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS)));
      MENUITEMINFOW picture = {};
      picture.cbSize = sizeof picture;
      picture.fMask = MIIM_BITMAP;
      picture.hbmpItem = makerPicture_.Get();
      SetMenuItemInfoW(menu.Get(), c.id, FALSE, &picture);
    }
  }
  SetForegroundWindow(settings_.hwnd());
  return UINT(TrackPopupMenu(menu.Get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x,
                             at.y, 0, settings_.hwnd(), nullptr));
}

void Application::ShowTrayMenu() {
  const UINT chosen = TrackTrayMenu();
  PostMessageW(settings_.hwnd(), WM_NULL, 0, 0);
  for (const MenuCommand& c : kMenu)
    if (chosen != 0 && c.id == chosen) (this->*c.action)();
}

void Application::After(UINT milliseconds, Action action) {
  delayed_ = action;
  if (!delay_.Start(milliseconds)) throw Failure(Failure::kOutOfResources);
}

void Application::FullScreenCommand() { After(300, &Application::FullScreenAndTrim); }
void Application::ActiveWindowCommand() { After(500, &Application::CaptureActiveWindow); }
void Application::RegionCommand() { After(300, &Application::RegionAndTrim); }

void Application::FullScreenAndTrim() {
  CaptureFullScreen();
  system_.TrimWorkingSet();
}

void Application::RegionAndTrim() {
  CaptureRegion();
  system_.TrimWorkingSet();
}

void Application::SettingsCommand() { settings_.Open(); }

void Application::AboutCommand() {
  MessageBoxW(owner_, win32::WideFromUtf8(texts::AboutText()).c_str(),
              W(texts::kAboutCaption).c_str(), MB_TOPMOST | MB_ICONINFORMATION);
  system_.TrimWorkingSet();
}

void Application::MakerCommand() {
  ShellExecuteA(nullptr, "open", texts::kMakerWebPage, nullptr, nullptr, SW_SHOWNORMAL);
}

void Application::ExitCommand() {
  delay_.Stop();  // a capture still waiting is not taken
  delayed_ = nullptr;
  PostQuitMessage(0);
}

// --- captures and notices ---------------------------------------------------------------------

Point Application::Pointer() const {
  if (hotKeyPointer_) return *hotKeyPointer_;
  POINT at = {};
  GetCursorPos(&at);
  return {at.x, at.y};
}

void Application::CaptureFullScreen() { capzelt::CaptureFullScreen(Services(), Pointer()); }

void Application::CaptureActiveWindow() {
  capzelt::CaptureActiveWindow(Services(), windowInfo_, fullScreenApp_.FullScreenAppActive);
}

void Application::CaptureRegion() {
  if (HWND open = overlayWindow_.OpenWindow()) {  // one overlay at a time: to the front
    SetForegroundWindow(open);
    return;
  }
  capzelt::CaptureRegion(Services(), overlayWindow_, Pointer());
}

void Application::HotKeyRefused(platform::CaptureKind capture) {
  MessageBoxW(owner_, W(texts::HotKeyRefused(capture)).c_str(), W(texts::kNoticeCaption).c_str(),
              MB_TOPMOST | MB_ICONWARNING | MB_OK);
}

void Application::CaptureFailed(platform::CaptureKind capture) {
  trayIcon_.ShowBalloonMessage(texts::kNoticeCaption, texts::CaptureFailed(capture),
                               TrayIcon::kError, 10);
}

}  // namespace capzelt
