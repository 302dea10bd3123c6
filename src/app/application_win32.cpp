#include "app/application_win32.h"

#include <windowsx.h>

#include <utility>

#include "app/texts.h"
#include "capture/overlay_win32.h"
#include "platform/failure.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/text_win32.h"
#include "settings/run_at_login.h"

namespace capzelt {

using win32::WideFromUtf8;

namespace {

template <size_t n>
std::vector<std::wstring> WideTexts(const char* const (&texts)[n]) {
  std::vector<std::wstring> wide;
  for (const char* text : texts) wide.push_back(WideFromUtf8(text));
  return wide;
}

HWND g_boxOwner = nullptr;  // the owner of the message boxes, while there is one

// The standard error box: the error's text with a full stop added when it lacks one, the
// application title as caption, the error icon and an OK button.
void ShowErrorBox(const std::exception_ptr& error) {
  std::wstring message;
  try {
    std::rethrow_exception(error);
  } catch (const Failure& failure) {
    message = texts::FailureText(failure);
  } catch (const std::exception& e) {
    message = win32::WideFromAnsi(e.what());
  } catch (...) {
    message = WideFromUtf8(texts::kUnexpectedError);
  }
  if (message.empty() || message.back() != L'.') message += L'.';
  // Top-most: an error while an overlay is open must show above it.
  MessageBoxW(g_boxOwner, message.c_str(), WideFromUtf8(texts::kAppTitle).c_str(),
              MB_ICONERROR | MB_OK | MB_TOPMOST);
}

constexpr UINT_PTR kDelayTimer = 1;
constexpr UINT_PTR kClipboardTimer = 2;
constexpr UINT kTakeCommand = WM_APP + 1;  // the command window's: the next command waiting

}  // namespace

OwnerWindow::OwnerWindow() {
  win32::SetErrorReport(ShowErrorBox);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  Create({L"TApplication", LoadIconW(instance, L"MAINICON")}, WS_EX_TOOLWINDOW,
         WideFromUtf8(texts::kAppTitle), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0,
         0, 0, 0, nullptr);
  g_boxOwner = hwnd();
}

OwnerWindow::~OwnerWindow() { g_boxOwner = nullptr; }

LRESULT OwnerWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_CLOSE) return Window::OnMessage(msg, wParam, lParam);
  if (close_) close_();
  return 0;
}

// --- commands from outside -------------------------------------------------------------------

CommandWindow::CommandWindow(std::function<void(const Command&)> take) : take_(std::move(take)) {
  Create({kClass}, 0, L"", 0, 0, 0, 0, 0, HWND_MESSAGE);
}

void CommandWindow::Queue(const Command& command) {
  waiting_.push_back(command);
  if (!PostMessageW(hwnd(), kTakeCommand, 0, 0)) REPORT_FAILURE(L"PostMessageW", GetLastError());
}

LRESULT CommandWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA: {
      // Answered at once: the capture (an overlay, a count-down) must not hold the sender.
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      Command command;
      if (!data || !ReadRecord(data->dwData, data->lpData, data->cbData, command)) return FALSE;
      Queue(command);
      return TRUE;
    }
    case kTakeCommand:
      if (!waiting_.empty()) {
        const Command command = waiting_.front();
        waiting_.erase(waiting_.begin());
        take_(command);
      }
      return 0;
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
}

// --- creation and the message loop ------------------------------------------------------------

Application::Application(OwnerWindow& owner)
    : owner_(owner.hwnd()),
      loginEntry_(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                  L"Capzelt"),
      settings_(owner_, *this),
      trayIcon_(settings_.hwnd(), L"MAINICON", texts::kAppTitle),
      clipboard_(settings_.hwnd(), kClipboardTimer,
                 [this](platform::ClipboardContent what) {
                   ShowErrorBalloon(what == platform::ClipboardContent::Text
                                        ? texts::kColourCopyFailed
                                        : texts::kClipboardFailed);
                 }),
      hotKeyService_(settings_.hwnd()),
      keyboardHook_(settings_.hwnd()),
      hotKeys_(hotKeyService_, *this, system_,
               ReadSettings(profile_, system_, kStartKeys).KeyboardHook ? &keyboardHook_ : nullptr),
      delay_(settings_.hwnd(), kDelayTimer),
      textWindows_({WideFromUtf8(texts::kTextCaption), WideFromUtf8(texts::kTextCopy),
                    WideFromUtf8(texts::kTextClose), WideFromUtf8(texts::kTextReading),
                    WideFromUtf8(texts::kNoText)},
                   [this] { ShowErrorBalloon(texts::kTextClipboardFailed); }),
      pins_(owner_, WideFromUtf8(texts::kPinCaption), WideTexts(texts::kPinMenu), Services(),
            [this](Bitmap picture, const Rect& at) { ReadText(std::move(picture), at); }),
      longRoom_(owner_, {WideFromUtf8(texts::kLongCaption), WideFromUtf8(texts::kLongAutoScroll),
                         WideFromUtf8(texts::kLongStopScroll), WideFromUtf8(texts::kLongDone),
                         WideFromUtf8(texts::kLongCancel), WideFromUtf8(texts::kLongTooFast),
                         WideFromUtf8(texts::kLongFull)}),
      overlayWindow_(settings_.hwnd(), WideFromUtf8(texts::kOverlayCaption),
                     WideTexts(texts::kToolbarTips), pins_),
      countDown_(settings_.hwnd(), WideFromUtf8(texts::kCountDownCaption)),
      close_(owner, [this] { Quit(); }) {
  FollowMovedProgram(loginEntry_, system_);
  settings_.Hide();
  LoadSettings(settings_);
  appBar_.emplace(settings_.hwnd(), kAppBarMessage);
  hotKeys_.CreateIds();
  hotKeys_.RegisterAll(settings_.RectCaptureHotKey(), settings_.LastRegionHotKey());
  commands_.emplace([this](const Command& command) { TakeCommand(command); });
  system_.TrimWorkingSet();
}

void Application::TakeCommand(const Command& command) {
  if (quitting_) return;
  static constexpr Action kCaptures[] = {&Application::CaptureFullScreen,
                                         &Application::CaptureActiveWindow,
                                         &Application::OpenRegion,
                                         &Application::CaptureLastRegion};
  const Action capture = kCaptures[int(command.capture) - int(Command::Capture::FullScreen)];
  Later(CommandDelay(command, ReadSettings(profile_, system_, kCaptureKeys).Delay), capture);
}

void Application::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (settings_.DialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool Application::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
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
      // A click on the saved notice; one on an error balloon opens nothing.
      if (lParam == NIN_BALLOONUSERCLICK && !noticePath_.empty())
        win32::ShowInFolder(std::exchange(noticePath_, {}));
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
    case WM_QUERYENDSESSION:  // another program may still cancel: nothing ends here
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      EndSession(wParam != FALSE, lParam);
      return true;
    case WM_DPICHANGED:
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
      trayIcon_.FollowScale();
      return false;
    default:
      if (msg == TrayIcon::TaskbarCreatedMessage()) trayIcon_.Readd();
      return false;
  }
}

void Application::Quit() {
  if (std::exchange(quitting_, true)) return;
  delay_.Stop();
  delayed_ = nullptr;
  countDown_.Cancel();
  overlayWindow_.Cancel();
  longRoom_.Cancel();
  pins_.CloseAll();
  textWindows_.CloseAll();
  // The modal loops of message boxes and dialogs end at WM_QUIT and post it again for the
  // loops around them; a menu's loop does not everywhere (Wine's waits on).
  EndMenu();
  PostQuitMessage(0);
}

void Application::EndSession(bool ending, LPARAM reasons) {
  if (!ending) return;  // another program cancelled the end
  if (!(reasons & ENDSESSION_CLOSEAPP)) {
    // Log-off or shut-down: the process may be killed as soon as this returns, so what
    // outlives it goes now (a restart manager's close waits for the ordinary end instead).
    hotKeys_.Release();
    trayIcon_.Remove();
  }
  Quit();
}

// --- the settings window ----------------------------------------------------------------------

void Application::LoadSettings(SettingsControls& controls) {
  capzelt::LoadSettings(controls, SettingsServices());
}

void Application::StoreSettings(SettingsControls& controls) {
  SaveSettings(controls, SettingsServices(),
               [this](TShortCut region, TShortCut last) { hotKeys_.RegisterAll(region, last); });
}

// --- the tray menu ----------------------------------------------------------------------------

const Application::MenuCommand Application::kMenu[] = {
    {MenuId::FullScreen, texts::kMenuFullScreen, &Application::FullScreenCommand, nullptr},
    {MenuId::ActiveWindow, texts::kMenuActiveWindow, &Application::ActiveWindowCommand, nullptr},
    {MenuId::Region, texts::kMenuRegion, &Application::RegionCommand, nullptr},
    {MenuId::Delay, texts::kMenuDelay, &Application::CancelDelayCommand, nullptr},
    {MenuId::LastRegion, texts::kMenuLastRegion, &Application::LastRegionCommand, nullptr},
    {MenuId::Separator, nullptr, nullptr, nullptr},
    {MenuId::Settings, texts::kMenuSettings, &Application::SettingsCommand, nullptr},
    {MenuId::Separator, nullptr, nullptr, nullptr},
    {MenuId::About, texts::kMenuAbout, &Application::AboutCommand, nullptr},
    {MenuId::Maker, texts::kMenuMaker, &Application::MakerCommand, L"AUTHOR"},
    {MenuId::Separator, nullptr, nullptr, nullptr},
    {MenuId::Exit, texts::kMenuExit, &Application::ExitCommand, nullptr},
};

const Application::MenuCommand Application::kDelayMenu[] = {
    {MenuId::Delay3, nullptr, &Application::Delay3Command, nullptr},
    {MenuId::Delay5, nullptr, &Application::Delay5Command, nullptr},
    {MenuId::Delay10, nullptr, &Application::Delay10Command, nullptr},
};

HBITMAP Application::MenuPicture(const wchar_t* name) {
  win32::GdiBitmap& picture = menuPictures_[name];
  if (!picture)
    picture.Reset(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP,
                                                  0, 0, LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS)));
  return picture.Get();
}

// Shows the menu at the pointer and returns the chosen command's id, 0 for none.
UINT Application::TrackTrayMenu() {
  POINT at;
  GetCursorPos(&at);
  const win32::Menu menu(CreatePopupMenu());
  for (const MenuCommand& c : kMenu) {
    if (c.id == MenuId::Separator) {
      if (!AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr))
      REPORT_FAILURE(L"AppendMenuW", GetLastError());
      continue;
    }
    if (c.id == MenuId::Delay && !countDown_.Running()) {
      // Owned by the menu once appended.
      const HMENU delays = CreatePopupMenu();
      const int seconds[] = {3, 5, 10};
      for (size_t i = 0; i < std::size(kDelayMenu); ++i)
        if (!AppendMenuW(delays, MF_STRING, UINT(kDelayMenu[i].id),
                         WideFromUtf8(texts::SecondsText(seconds[i])).c_str()))
          REPORT_FAILURE(L"AppendMenuW", GetLastError());
      if (!AppendMenuW(menu.Get(), MF_POPUP, UINT_PTR(delays), WideFromUtf8(c.text).c_str()))
        REPORT_FAILURE(L"AppendMenuW", GetLastError());
      continue;
    }
    const char* text = c.id == MenuId::Delay ? texts::kMenuCancelDelay : c.text;
    if (!AppendMenuW(menu.Get(), MF_STRING, UINT(c.id), WideFromUtf8(text).c_str()))
      REPORT_FAILURE(L"AppendMenuW", GetLastError());
    if (!c.picture) continue;
    MENUITEMINFOW picture = {};
    picture.cbSize = sizeof picture;
    picture.fMask = MIIM_BITMAP;
    picture.hbmpItem = MenuPicture(c.picture);
    if (!SetMenuItemInfoW(menu.Get(), UINT(c.id), FALSE, &picture))
      REPORT_FAILURE(L"SetMenuItemInfoW", GetLastError());
  }
  if (!SetForegroundWindow(settings_.hwnd()))
    REPORT_FAILED_CALL(L"SetForegroundWindow");
  return UINT(TrackPopupMenu(menu.Get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x,
                             at.y, 0, settings_.hwnd(), nullptr));
}

void Application::ShowTrayMenu() {
  const UINT chosen = TrackTrayMenu();
  if (!PostMessageW(settings_.hwnd(), WM_NULL, 0, 0))
    REPORT_FAILURE(L"PostMessageW", GetLastError());
  const auto run = [&](const MenuCommand& c) {
    if (chosen != 0 && UINT(c.id) == chosen) (this->*c.action)();
  };
  for (const MenuCommand& c : kMenu) run(c);
  for (const MenuCommand& c : kDelayMenu) run(c);
}

void Application::RunLater(UINT milliseconds, Action action) {
  delayed_ = action;
  if (!delay_.Start(milliseconds)) throw Failure(Failure::kOutOfResources);
}

void Application::FullScreenCommand() { RunLater(300, &Application::FullScreenAndTrim); }
void Application::ActiveWindowCommand() { RunLater(500, &Application::CaptureActiveWindow); }
void Application::RegionCommand() { RunLater(300, &Application::RegionAndTrim); }
void Application::Delay3Command() { Later(3, &Application::OpenRegion); }
void Application::Delay5Command() { Later(5, &Application::OpenRegion); }
void Application::Delay10Command() { Later(10, &Application::OpenRegion); }
void Application::CancelDelayCommand() { countDown_.Cancel(); }
void Application::LastRegionCommand() { RunLater(300, &Application::LastRegionAndTrim); }

void Application::Later(int seconds, Action capture) {
  if (seconds <= 0) return (this->*capture)();
  delay_.Stop();  // a menu's capture still waiting is replaced
  delayed_ = nullptr;
  // The pins would raise themselves over the count-down, or over the menu it waits for.
  countDown_.Start(seconds, Pointer(), pins_.HoldDown(), [this, capture] {
    (this->*capture)();
    system_.TrimWorkingSet();
  });
}

void Application::FullScreenAndTrim() {
  CaptureFullScreen();
  system_.TrimWorkingSet();
}

void Application::RegionAndTrim() {
  CaptureRegion();
  system_.TrimWorkingSet();
}

void Application::LastRegionAndTrim() {
  CaptureLastRegion();
  system_.TrimWorkingSet();
}

void Application::SettingsCommand() { settings_.Open(); }

void Application::AboutCommand() {
  MessageBoxW(owner_, WideFromUtf8(texts::AboutText()).c_str(),
              WideFromUtf8(texts::kAboutCaption).c_str(), MB_TOPMOST | MB_ICONINFORMATION);
  system_.TrimWorkingSet();
}

void Application::MakerCommand() {
  ShellExecuteA(nullptr, "open", texts::kMakerWebPage, nullptr, nullptr, SW_SHOWNORMAL);
}

void Application::ExitCommand() { Quit(); }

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
  if (countDown_.Running()) {  // the shortcut does not wait for the count-down
    countDown_.Cancel();
    OpenRegion();
    return;
  }
  Later(ReadSettings(profile_, system_, kCaptureKeys).Delay, &Application::OpenRegion);
}

void Application::CaptureLastRegion() {
  if (longRoom_.OpenWindow()) return;  // a long capture watches the screen: left alone
  if (overlayWindow_.OpenWindow()) return OpenRegion();  // brings the overlay to the front
  if (!capzelt::CaptureLastRegion(Services(), regionChoices_.last)) OpenRegion();
}

void Application::OpenRegion() {
  if (longRoom_.OpenWindow()) return;  // a long capture watches the screen: no overlay over it
  if (HWND open = overlayWindow_.OpenWindow()) {  // one overlay at a time: to the front
    if (!SetForegroundWindow(open)) REPORT_FAILED_CALL(L"SetForegroundWindow");
    return;
  }
  // The pins still raising themselves after the last overlay would come up over this one, or
  // over the panel of a long capture that follows it.
  const PinBoard::Hold pinsBelow = pins_.HoldDown();
  capzelt::CaptureRegion(
      {Services(), overlayWindow_, windowList_, lettering_, pins_, longRoom_, *this},
      regionChoices_, Pointer());
}

void Application::ReadText(Bitmap picture, const Rect& at) {
  if (quitting_) return;
  textWindows_.Open(std::move(picture), at);
}

void Application::HotKeyRefused(platform::CaptureKind capture) {
  if (quitting_) return;
  MessageBoxW(owner_, WideFromUtf8(texts::HotKeyRefused(capture)).c_str(),
              WideFromUtf8(texts::kNoticeCaption).c_str(), MB_TOPMOST | MB_ICONWARNING | MB_OK);
}

void Application::CaptureFailed(platform::CaptureKind capture) {
  ShowErrorBalloon(texts::CaptureFailed(capture));
}

void Application::ShowErrorBalloon(const char* text) {
  noticePath_.clear();
  trayIcon_.ShowBalloonMessage(texts::kNoticeCaption, text, TrayIcon::kError, 10);
}

void Application::PictureSaved(const std::wstring& path) {
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  trayIcon_.ShowBalloonMessage(texts::kNoticeCaption,
                               texts::kPictureSaved + win32::Utf8FromWide(name), TrayIcon::kInfo,
                               0, false);
  noticePath_ = path;
}

}  // namespace capzelt
