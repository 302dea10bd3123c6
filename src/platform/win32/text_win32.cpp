/*
 * Converts between UTF-16 and the two byte encodings through a pair of helpers that take the code
 * page as a parameter. Each helper calls the Windows function twice, first without a buffer to
 * learn the length, then to fill a string of exactly that length.
 */
#include "platform/win32/text_win32.h"

#include <windows.h>

namespace capzelt::win32 {

namespace {

std::wstring Widen(std::string_view text, UINT codePage) {
  // The Windows function reports a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  // The length is passed explicitly, so no terminator is counted and embedded nulls are converted
  // too.
  const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) { return Widen(utf8, CP_UTF8); }

std::wstring WideFromAnsi(std::string_view ansi) { return Widen(ansi, CP_ACP); }

namespace {
std::string Narrow(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), narrow.data(), n, nullptr,
                      nullptr);
  return narrow;
}
}  // namespace

std::string AnsiFromWide(std::wstring_view wide) { return Narrow(wide, CP_ACP); }

std::string Utf8FromWide(std::wstring_view wide) { return Narrow(wide, CP_UTF8); }

bool FitsCodePage(std::wstring_view wide) {
  if (wide.empty() || GetACP() == CP_UTF8) return true;  // UTF-8 takes neither flag
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                                    nullptr, 0, nullptr, &usedDefault);
  // A length of zero means the call itself failed, which counts as not fitting.
  return n > 0 && !usedDefault;
}

}  // namespace capzelt::win32
