#pragma once
// Key names from the active keyboard layout; comparison by the user's default locale.
#include "platform/keyboard.h"

namespace capzelt::platform {

class Win32Keyboard final : public Keyboard {
 public:
  std::string LayoutKeyName(uint8_t vk) override;
  bool EqualNoCase(std::string_view a, std::string_view b) override;
};

}  // namespace capzelt::platform
