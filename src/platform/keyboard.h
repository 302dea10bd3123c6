#pragma once
// What the shortcut text form needs from the system: the keyboard layout's key names and the
// user's case-insensitive text comparison. Texts are ANSI text in the system's code page.
#include <cstdint>
#include <string>
#include <string_view>

namespace capzelt::platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The layout's own name of virtual key `vk`, or "" when the layout gives the key no name.
  virtual std::string LayoutKeyName(uint8_t vk) = 0;
  // True when both texts are equal as a whole, letter case ignored, by the user's locale.
  virtual bool EqualNoCase(std::string_view a, std::string_view b) = 0;
};

}  // namespace capzelt::platform
