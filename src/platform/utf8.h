#pragma once
// UTF-8 <-> UTF-16 without the system: for the Linux build, whose file names are UTF-8, and for
// tests that spell paths as UTF-8 literals. std::wstring holds UTF-16 code units here too,
// also where wchar_t is wider, so pairs are joined before they are encoded.
#include <cstdint>
#include <string>

namespace capzelt::platform {

inline std::wstring Utf16FromUtf8(const std::string& utf8) {
  std::wstring out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      out += wchar_t(0xD800 + ((c - 0x10000) >> 10));
      out += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += wchar_t(c);
    }
  }
  return out;
}

inline std::string Utf8FromUtf16(const std::wstring& wide) {
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t c = uint32_t(wide[i]) & 0xFFFF;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && (uint32_t(wide[i + 1]) & 0xFC00) == 0xDC00)
      c = 0x10000 + ((c - 0xD800) << 10) + ((uint32_t(wide[++i]) & 0xFFFF) - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace capzelt::platform
