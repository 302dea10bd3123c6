/*
 * Builds one line from a failed call's name, its place and, where given, its error code, then
 * passes it to the sink in g_sink or else to the debugger. Both ReportFailure overloads end in
 * Tell.
 */
#include "platform/win32/failure_report_win32.h"

#include <string>

namespace capzelt::win32 {

namespace {
std::atomic<FailureSink> g_sink{nullptr};
}  // namespace

void SetFailureSink(FailureSink sink) { g_sink = sink; }

namespace {

void Tell(const wchar_t* call, const std::wstring& error, const char* file, int line) {
  std::wstring place(file, file + std::char_traits<char>::length(file));  // an ASCII path
  const std::wstring text = L"Capzelt: " + std::wstring(call) + L" failed" + error + L" at " +
                            place + L"(" + std::to_wstring(line) + L")\n";
  // Read once, so a sink changed by another thread after the test cannot turn the call into one
  // through null.
  const FailureSink sink = g_sink;
  if (sink)
    sink(text.c_str());
  else
    OutputDebugStringW(text.c_str());
}

}  // namespace

void ReportFailure(const wchar_t* call, DWORD code, const char* file, int line) {
  // Decimal as system error codes are quoted, hex as HRESULTs are.
  wchar_t hex[9] = {};
  // Fills the digits from the right: code 5 gives 00000005, and the ninth element stays the
  // terminator.
  for (DWORD i = 0, rest = code; i < 8; ++i, rest >>= 4)
    hex[7 - i] = L"0123456789ABCDEF"[rest & 0xF];
  Tell(call, L" with error " + std::to_wstring(code) + L" (0x" + hex + L")", file, line);
}

void ReportFailure(const wchar_t* call, const char* file, int line) { Tell(call, {}, file, line); }

}  // namespace capzelt::win32
