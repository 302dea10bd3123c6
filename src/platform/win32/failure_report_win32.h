#pragma once
// System calls that fail where the program can go on without them (a tray icon not updated, a
// window not moved, a message not posted): nothing is shown to the user and nothing is written
// to a file, but each failure is told to a debugger, once per place and run, so that a user
// who reports a fault on a real machine can show with DebugView which call failed, and why.
#include <windows.h>

#include <atomic>

namespace capzelt::win32 {

// Writes "Capzelt: <call> failed with error <code> (0x<code in 8 hex digits>) at <file>(<line>)",
// or without " with error ..." for a call that sets no error code.
void ReportFailure(const wchar_t* call, DWORD code, const char* file, int line);
void ReportFailure(const wchar_t* call, const char* file, int line);

// Where the reports go: OutputDebugStringW, unless a test puts another sink (nullptr: back).
using FailureSink = void (*)(const wchar_t* text);
void SetFailureSink(FailureSink sink);

}  // namespace capzelt::win32

// Reports a failed call, the first time only at this place:
//   if (!SetWindowPos(...)) REPORT_FAILURE(L"SetWindowPos", GetLastError());
// `code` is read only when it is reported, before anything else can change the last error.
#define REPORT_FAILURE(call, code)                                             \
  do {                                                                         \
    static std::atomic_flag reported_here = ATOMIC_FLAG_INIT;                  \
    if (!reported_here.test_and_set())                                         \
      ::capzelt::win32::ReportFailure(call, DWORD(code), __FILE__, __LINE__); \
  } while (false)

// The same for a call that does not set the last error (SetForegroundWindow, StretchDIBits,
// SetDIBitsToDevice): the code there would be another call's.
#define REPORT_FAILED_CALL(call)                                      \
  do {                                                                \
    static std::atomic_flag reported_here = ATOMIC_FLAG_INIT;         \
    if (!reported_here.test_and_set())                                \
      ::capzelt::win32::ReportFailure(call, __FILE__, __LINE__);      \
  } while (false)
