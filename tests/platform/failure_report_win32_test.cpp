// Failed system calls told to a debugger, once per place.
#include "platform/win32/failure_report_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capzelt {
namespace {

std::vector<std::wstring> g_told;
void Tell(const wchar_t* text) { g_told.push_back(text); }

const int kFirstLine = __LINE__ + 1;
void FailHere(DWORD code) { REPORT_FAILURE(L"SetWindowPos", code); }
const int kSecondLine = __LINE__ + 1;
void FailThere() { REPORT_FAILURE(L"Shell_NotifyIconW", ERROR_TIMEOUT); }
const int kThirdLine = __LINE__ + 1;
void FailWithoutCode() { REPORT_FAILED_CALL(L"SetForegroundWindow"); }

// code: none for a call that sets no last error.
std::wstring Expected(const wchar_t* call, const wchar_t* code, int line) {
  const std::string file = __FILE__;
  return L"Capzelt: " + std::wstring(call) + L" failed" +
         (code ? L" with error " + std::wstring(code) : L"") + L" at " +
         std::wstring(file.begin(), file.end()) + L"(" + std::to_wstring(line) + L")\n";
}

TEST(FailureReport, TellsEachPlaceOnceWithTheCallItsErrorAndThePlace) {
  g_told.clear();
  win32::SetFailureSink(Tell);
  FailHere(ERROR_INVALID_WINDOW_HANDLE);
  FailThere();
  FailHere(ERROR_ACCESS_DENIED);  // the same place again: already told
  FailThere();
  SetLastError(ERROR_FILE_NOT_FOUND);  // another call's: not told
  FailWithoutCode();
  FailWithoutCode();
  win32::SetFailureSink(nullptr);
  EXPECT_EQ(g_told, (std::vector<std::wstring>{
                        Expected(L"SetWindowPos", L"1400 (0x00000578)", kFirstLine),
                        Expected(L"Shell_NotifyIconW", L"1460 (0x000005B4)", kSecondLine),
                        Expected(L"SetForegroundWindow", nullptr, kThirdLine)}));
}

}  // namespace
}  // namespace capzelt
