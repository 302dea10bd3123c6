#pragma once
// The program's text comes in three encodings: std::wstring is UTF-16 (paths, and what the W
// functions take); std::string is either UTF-8 (the texts of app/texts.h) or ANSI text in the
// system's code page (settings values other than paths, key names, the system's own messages).
// These are the only conversions.
#include <string>
#include <string_view>

namespace capzelt::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::wstring WideFromAnsi(std::string_view ansi);
std::string AnsiFromWide(std::wstring_view wide);
// Whether the code page holds every character of `wide` exactly: no "?" and no best-fit
// look-alike (such as "a" for "ä", which would name another file).
bool FitsCodePage(std::wstring_view wide);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace capzelt::win32
