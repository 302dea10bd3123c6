// Program entry: one instance per logon, the hidden owner window, the application, the message
// loop.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application_win32.h"
#include "app/texts.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/text_win32.h"

using namespace capzelt;

namespace {

// Exit codes of a start with a command line.
constexpr int kHandedOver = 0, kNotTaken = 1, kUnknownArguments = 2;

CommandLine ReadCommandLine() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; words && i < count; ++i) arguments.push_back(words[i]);
  LocalFree(words);
  return ParseCommandLine(arguments);
}

// Hands `command` to the running copy: to its command window, once that exists (the copy may
// still be starting), each try waiting at most 2 seconds for the answer, for 10 seconds in all.
int HandOver(const Command& command) {
  CommandRecord record = RecordOf(command);
  COPYDATASTRUCT data = {kCommandTag, sizeof record, &record};
  const ULONGLONG start = GetTickCount64();
  do {
    if (const HWND running = FindWindowExW(HWND_MESSAGE, nullptr, CommandWindow::kClass, nullptr)) {
      // The overlay it may open is to come to the front, as this start's own window would.
      DWORD process = 0;
      if (GetWindowThreadProcessId(running, &process)) AllowSetForegroundWindow(process);
      DWORD_PTR answer = FALSE;
      if (SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                              SMTO_NORMAL, 2000, &answer))
        return answer ? kHandedOver : kNotTaken;
    }
    Sleep(100);
  } while (GetTickCount64() - start < 10000);
  return kNotTaken;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // DLLs come from the system folder only, never from the program's (a downloads folder).
  if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
    REPORT_FAILURE(L"SetDefaultDllDirectories", GetLastError());
  TrayIcon::TaskbarCreatedMessage();
  const CommandLine commandLine = ReadCommandLine();
  if (commandLine.kind == CommandLine::Kind::Unknown) {
    MessageBoxW(nullptr, win32::WideFromUtf8(texts::kCommandHelp).c_str(),
                win32::WideFromUtf8(texts::kNoticeCaption).c_str(), MB_ICONINFORMATION | MB_OK);
    return kUnknownArguments;
  }
  std::unique_ptr<OwnerWindow> owner;
  win32::Guarded([&] { owner = std::make_unique<OwnerWindow>(); });
  if (!owner) return 0;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
  if (!InitCommonControlsEx(&controls)) REPORT_FAILED_CALL(L"InitCommonControlsEx");

  // The system frees the mutex with the process; its handle is deliberately never closed.
  CreateMutexA(nullptr, FALSE, "KRVN_Capzelt_Mutex");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (commandLine.kind == CommandLine::Kind::Capture) return HandOver(commandLine.command);
    MessageBoxW(nullptr, win32::WideFromUtf8(texts::kAlreadyRunning).c_str(),
                win32::WideFromUtf8(texts::kErrorCaption).c_str(), MB_ICONERROR);
    return 0;
  }

  std::unique_ptr<Application> application;
  win32::Guarded([&] { application = std::make_unique<Application>(*owner); });
  if (!application) return 0;
  if (commandLine.kind == CommandLine::Kind::Capture) application->QueueCommand(commandLine.command);
  application->Run();
  return 0;
}
