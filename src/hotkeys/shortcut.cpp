#include "hotkeys/shortcut.h"

#include "platform/keyboard.h"
#include "platform/text.h"

namespace capzelt {

namespace {

// Names keys by the fixed rules first and by the keyboard layout for the rest. The returned
// view stays valid until the next call, so a parse can try every key without allocating
// for the fixed names.
class KeyNamer {
 public:
  explicit KeyNamer(platform::Keyboard& keyboard) : keyboard_(keyboard) {}

  std::string_view operator()(uint8_t k) {
    if (std::string_view fixed = KeyNameTable::Name(k); !fixed.empty()) return fixed;
    if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return Chars(char(k));
    if (k >= 0x60 && k <= 0x69) return Chars(char(k - 0x30));  // keypad digits: "0".."9"
    if (k >= 0x70 && k <= 0x87) {                              // F1..F24
      const int n = k - 0x6F;
      return n < 10 ? Chars('F', char('0' + n)) : Chars('F', char('0' + n / 10), char('0' + n % 10));
    }
    layout_ = keyboard_.LayoutKeyName(k);
    return layout_;
  }

 private:
  std::string_view Chars(char a, char b = 0, char c = 0) {
    small_[0] = a;
    small_[1] = b;
    small_[2] = c;
    return std::string_view(small_, b == 0 ? 1 : c == 0 ? 2 : 3);
  }

  platform::Keyboard& keyboard_;
  char small_[3] = {};
  std::string layout_;
};

}  // namespace

DecodedShortCut DecodeShortCut(TShortCut code) {
  DecodedShortCut result{uint16_t(code & scKeyMask), {}};
  if (code & scShift) result.shift.Include(ssShift);
  if (code & scCtrl) result.shift.Include(ssCtrl);
  if (code & scAlt) result.shift.Include(ssAlt);
  return result;
}

uint16_t ShiftToModifiers(TShiftState shift) {
  uint16_t modifiers = 0;
  if (shift.Contains(ssShift)) modifiers |= kModShift;
  if (shift.Contains(ssCtrl)) modifiers |= kModControl;
  if (shift.Contains(ssAlt)) modifiers |= kModAlt;
  return modifiers;
}

TShortCut ShortCutFromHotKeyValue(uint16_t boxValue) {
  const uint8_t flags = uint8_t(boxValue >> 8);
  TShortCut code = boxValue & 0xFF;
  if (flags & kHotKeyShift) code |= scShift;
  if (flags & kHotKeyCtrl) code |= scCtrl;
  if (flags & kHotKeyAlt) code |= scAlt;
  return code;
}

uint16_t HotKeyValueFromShortCut(TShortCut code) {
  uint8_t flags = 0;
  if (code & scShift) flags |= kHotKeyShift;
  if (code & scCtrl) flags |= kHotKeyCtrl;
  if (code & scAlt) flags |= kHotKeyAlt;
  return uint16_t(flags << 8 | (code & 0xFF));
}

std::string FormatShortCut(TShortCut code, platform::Keyboard& keyboard) {
  KeyNamer namer(keyboard);
  const std::string_view name = namer(uint8_t(code & 0xFF));
  if (name.empty()) return {};
  std::string text;
  text.reserve(KeyNameTable::kShift.size() + KeyNameTable::kCtrl.size() +
               KeyNameTable::kAlt.size() + name.size());
  if (code & scShift) text += KeyNameTable::kShift;
  if (code & scCtrl) text += KeyNameTable::kCtrl;
  if (code & scAlt) text += KeyNameTable::kAlt;
  text += name;
  return text;
}

TShortCut ParseShortCut(std::string_view text, platform::Keyboard& keyboard) {
  // Prefixes compare by the user's locale, as the key names do.
  auto equal = [&keyboard](std::string_view a, std::string_view b) {
    return keyboard.EqualNoCase(a, b);
  };
  TShortCut modifiers = 0;
  for (;;) {
    std::string_view prefix;
    TShortCut bit = 0;
    if (StartsWithNoCase(text, KeyNameTable::kShift, equal)) {
      prefix = KeyNameTable::kShift, bit = scShift;
    } else if (StartsWithNoCase(text, KeyNameTable::kCtrlCaret, equal)) {
      prefix = KeyNameTable::kCtrlCaret, bit = scCtrl;
    } else if (StartsWithNoCase(text, KeyNameTable::kCtrl, equal)) {
      prefix = KeyNameTable::kCtrl, bit = scCtrl;
    } else if (StartsWithNoCase(text, KeyNameTable::kAlt, equal)) {
      prefix = KeyNameTable::kAlt, bit = scAlt;
    } else {
      break;
    }
    text.remove_prefix(prefix.size());
    modifiers |= bit;
  }
  if (text.empty()) return 0;

  // Codes below 8 are never tried. The whole rest is compared with each key's bare name, the
  // empty name of a nameless key included, so the comparison alone decides.
  KeyNamer namer(keyboard);
  for (unsigned c = 8; c <= 255; ++c)
    if (keyboard.EqualNoCase(text, namer(uint8_t(c)))) return TShortCut(c | modifiers);
  return 0;
}

}  // namespace capzelt
