#pragma once
// A fixed keyboard layout: a few keys with the names a US layout gives them, "VK_xx" for the
// other defined codes, and no name for 0, 0x07 and the unassigned or reserved codes. Names
// compare with ASCII case folding.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace capzelt::test {

class FakeKeyboard : public platform::Keyboard {
 public:
  static bool IsNameless(uint8_t vk) {
    return vk == 0x00 || vk == 0x07 || vk == 0x0A || vk == 0x0B || vk == 0x0E || vk == 0x0F ||
           (vk >= 0x3A && vk <= 0x40) || vk == 0x5E || (vk >= 0x88 && vk <= 0x8F) ||
           (vk >= 0x97 && vk <= 0x9F) || (vk >= 0xC1 && vk <= 0xDA) || vk == 0xE0 ||
           vk == 0xFF;
  }

  std::string LayoutKeyName(uint8_t vk) override {
    if (IsNameless(vk)) return {};
    switch (vk) {
      case 0x03: return "Cancel";
      case 0x10: return "Shift";
      case 0x11: return "Ctrl";
      case 0x12: return "Alt";
      case 0x13: return "Pause";
      case 0x14: return "Caps Lock";
      case 0x6A: return "Num *";
      case 0x6B: return "Num +";
      case 0x6D: return "Num -";
      case 0x6E: return "Num Del";
      case 0x6F: return "Num /";
      case 0x90: return "Num Lock";
      case 0x91: return "Scroll Lock";
      case 0xBA: return ";";
      case 0xBB: return "=";
      case 0xBC: return ",";
      case 0xBD: return "-";
      case 0xBE: return ".";
      case 0xBF: return "/";
      case 0xC0: return "`";
      case 0xDB: return "[";
      case 0xDC: return "\\";
      case 0xDD: return "]";
      case 0xDE: return "'";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'V', 'K', '_', kHex[vk >> 4], kHex[vk & 15]};
  }

  bool EqualNoCase(std::string_view a, std::string_view b) override {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
  }

 private:
  static char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
};

}  // namespace capzelt::test
