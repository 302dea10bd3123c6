#include "platform/win32/keyboard_win32.h"

#include <windows.h>

#include <cstring>

namespace capzelt::platform {

std::string Win32Keyboard::LayoutKeyName(uint8_t vk) {
  const UINT scanCode = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  if (scanCode == 0) return {};
  // The scan code alone in bits 16-23: no extended-key bit, no "don't care" bit.
  char name[256] = {};
  const int length = GetKeyNameTextA(LONG((scanCode & 0xFF) << 16), name, sizeof name);
  if (length <= 0) return {};
  return std::string(name, strnlen(name, sizeof name));
}

bool Win32Keyboard::EqualNoCase(std::string_view a, std::string_view b) {
  // CompareStringA wants real pointers also for empty texts.
  const char* pa = a.empty() ? "" : a.data();
  const char* pb = b.empty() ? "" : b.data();
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, pa, int(a.size()), pb,
                        int(b.size())) == CSTR_EQUAL;
}

}  // namespace capzelt::platform
