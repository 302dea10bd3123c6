#include "app/form1_win32.h"

#include <stdexcept>

#include "app/texts.h"
#include "capture/capture.h"
#include "platform/win32/keyboard_win32.h"
#include "settings/settings.h"

namespace capzelt {

namespace {
const wchar_t kClassName[] = L"TForm1";
enum MenuCommand : UINT { kExitCommand = 100 };
}  // namespace

TForm1::TForm1(HWND owner) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"", WS_CAPTION | WS_SYSMENU,
                          CW_USEDEFAULT, CW_USEDEFAULT, 300, 330, owner, nullptr, wc.hInstance, this);
  if (!hwnd_) throw std::runtime_error("Error creating window");
  hotKeyService_ = std::make_unique<platform::Win32HotKeyService>(hwnd_);
  hotKeys_ = std::make_unique<HotKeys>(*hotKeyService_, *this, system_);
  HICON icon = static_cast<HICON>(LoadImageW(wc.hInstance, L"MAINICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  RzTrayIcon1 = std::make_unique<TrayIcon>(hwnd_, icon, texts::kAppTitle);
  FormCreate();
}

TForm1::~TForm1() { DestroyWindow(hwnd_); }

void TForm1::FormCreate() {
  ShowWindow(hwnd_, SW_HIDE);
  platform::Win32Keyboard keyboard;
  const Settings settings = ReadSettings(profile_, system_);
  RectCaptureHotKey = ParseShortCut(settings.RectHotKey, keyboard);
  FullScreenAppActive = false;
  AppBarData = {};
  AppBarData.cbSize = sizeof AppBarData;
  AppBarData.hWnd = hwnd_;
  AppBarData.uCallbackMessage = kAppBarMessage;
  SHAppBarMessage(ABM_NEW, &AppBarData);
  hotKeys_->CreateIds();
  hotKeys_->RegHotKey(RectCaptureHotKey);
  system_.TrimWorkingSet();
}

void TForm1::FormDestroy() {
  hotKeys_->FormDestroy();
  SHAppBarMessage(ABM_REMOVE, &AppBarData);
}

void TForm1::AppBarCallback(LPARAM lParam) {
  FullScreenAppActive = lParam != 0;
}

void TForm1::TrayIconMouse(LPARAM lParam) {
  if (lParam != WM_RBUTTONUP) return;
  POINT at;
  GetCursorPos(&at);
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kExitCommand, L"退出(&X)");
  SetForegroundWindow(hwnd_);
  const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  PostMessageW(hwnd_, WM_NULL, 0, 0);
  if (chosen == kExitCommand) PostQuitMessage(0);
}

void TForm1::CaptureFullScreen() {
  capzelt::CaptureFullScreen({screen_, *this, {profile_, system_, files_}});
}

void TForm1::CaptureActiveWindow() {}
void TForm1::CaptureRegion() {}

void TForm1::Warning(const std::string& text) {
  MessageBoxW(platform::ApplicationWindow(), platform::Widen(text).c_str(),
              platform::Widen(texts::kNoticeCaption).c_str(), MB_TOPMOST | MB_ICONWARNING | MB_OK);
}

void TForm1::ErrorBalloon(const std::string& text) {
  RzTrayIcon1->ShowBalloonMessage(texts::kNoticeCaption, text, TrayIcon::kError, 10);
}

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!form) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  platform::RunHandler([&] { result = form->Handle(msg, wParam, lParam); });
  return result;
}

LRESULT TForm1::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HOTKEY:
      hotKeys_->hotykey(uint32_t(lParam), *this);
      return 0;
    case kAppBarMessage:
      AppBarCallback(lParam);
      return 0;
    case TrayIcon::kCallbackMessage:
      TrayIconMouse(lParam);
      return 0;
    case WM_CLOSE:
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_DESTROY:
      FormDestroy();
      RzTrayIcon1.reset();
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      return 0;
    default:
      if (msg == TrayIcon::TaskbarCreatedMessage() && RzTrayIcon1) RzTrayIcon1->Readd();
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace capzelt
