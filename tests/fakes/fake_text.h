#pragma once
// Short names for the UTF-8 <-> UTF-16 conversions, so test fixtures can spell paths as UTF-8.
#include <string>

#include "platform/utf8.h"

namespace capzelt::test {

inline std::wstring Wide(const std::string& utf8) { return platform::Utf16FromUtf8(utf8); }
inline std::string Utf8(const std::wstring& wide) { return platform::Utf8FromUtf16(wide); }

}  // namespace capzelt::test
