#pragma once
// Prefix test shared by the shortcut parser and the file listing, each with its own rule of
// letter case.
#include <string_view>

namespace capzelt {

// Whether `text` begins with `prefix`, compared by `equalNoCase`.
template <class EqualNoCase>
bool StartsWithNoCase(std::string_view text, std::string_view prefix, EqualNoCase&& equalNoCase) {
  return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}
template <class EqualNoCase>
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix, EqualNoCase&& equalNoCase) {
  return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace capzelt
