// Program entry: one instance per logon, a hidden main window, the message loop.
#include <windows.h>
#include <commctrl.h>

#include "app/form1_win32.h"
#include "app/texts.h"

using namespace capzelt;

namespace {

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The hidden window that owns every other window of the program. As a tool window it keeps the
// program off the taskbar, also while the settings window or the overlay is open.
HWND CreateApplicationWindow() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ApplicationProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
  wc.lpszClassName = L"TApplication";
  RegisterClassExW(&wc);
  HWND app = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName,
                             platform::Widen(texts::kAppTitle).c_str(),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                             nullptr, nullptr, wc.hInstance, nullptr);
  platform::SetApplicationWindow(app, texts::kAppTitle);
  return app;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // DLLs come from the system folder only, never from the program's (a downloads folder).
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  TrayIcon::TaskbarCreatedMessage();
  HWND app = CreateApplicationWindow();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // The system frees the mutex with the process; its handle is deliberately never closed.
  CreateMutexA(nullptr, FALSE, "KRVN_Capzelt_Mutex");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBoxW(nullptr, platform::Widen(texts::kAlreadyRunning).c_str(),
                platform::Widen(texts::kErrorCaption).c_str(), MB_ICONERROR);
    DestroyWindow(app);
    return 0;
  }

  std::unique_ptr<TForm1> form;
  platform::RunHandler([&] { form = std::make_unique<TForm1>(app); });
  if (form) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (IsDialogMessageW(form->Handle(), &msg)) continue;  // Tab, Enter in the settings window
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  form.reset();
  DestroyWindow(app);
  return 0;
}
