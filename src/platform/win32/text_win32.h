#pragma once
// The program's strings are std::string in one of two encodings: UTF-8 (the texts of
// app/texts.h) or ANSI text in the system's code page (paths, settings values, key names, the
// system's own messages). The W functions take UTF-16. These are the only conversions.
#include <string>
#include <string_view>

namespace capzelt::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::wstring WideFromAnsi(std::string_view ansi);
std::string AnsiFromWide(std::wstring_view wide);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace capzelt::win32
