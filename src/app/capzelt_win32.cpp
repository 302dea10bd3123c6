// Program entry: one instance per logon, the hidden owner window, the application, the message
// loop.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/application_win32.h"
#include "app/texts.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/text_win32.h"

using namespace capzelt;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // DLLs come from the system folder only, never from the program's (a downloads folder).
  if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
    REPORT_FAILURE(L"SetDefaultDllDirectories", GetLastError());
  TrayIcon::TaskbarCreatedMessage();
  std::unique_ptr<OwnerWindow> owner;
  win32::Guarded([&] { owner = std::make_unique<OwnerWindow>(); });
  if (!owner) return 0;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
  if (!InitCommonControlsEx(&controls)) REPORT_FAILED_CALL(L"InitCommonControlsEx");

  // The system frees the mutex with the process; its handle is deliberately never closed.
  CreateMutexA(nullptr, FALSE, "KRVN_Capzelt_Mutex");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBoxW(nullptr, win32::WideFromUtf8(texts::kAlreadyRunning).c_str(),
                win32::WideFromUtf8(texts::kErrorCaption).c_str(), MB_ICONERROR);
    return 0;
  }

  std::unique_ptr<Application> application;
  win32::Guarded([&] { application = std::make_unique<Application>(*owner); });
  if (application) application->Run();
  return 0;
}
