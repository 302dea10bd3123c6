#pragma once
// Shortcut codes: a virtual-key code plus Shift/Ctrl/Alt in one 16-bit value, their split into
// key and shift state, the hot-key box's own value, and the text form kept in the settings file
// ("Shift+Ctrl+Alt+X").
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace capzelt {

namespace platform {
class Keyboard;
}

// Key code in bits 0-12 (only 0-255 occur; the low 8 bits name the key), Shift 0x2000,
// Ctrl 0x4000, Alt 0x8000. 0 is "no shortcut".
using TShortCut = uint16_t;

constexpr TShortCut scKeyMask = 0x1FFF;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// Members of a shift state.
enum TShiftStateMember : uint8_t { ssShift, ssAlt, ssCtrl };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateMember> members) {
    for (TShiftStateMember m : members) Include(m);
  }
  constexpr TShiftState& Include(TShiftStateMember m) {
    bits_ = uint8_t(bits_ | Bit(m));
    return *this;
  }
  constexpr bool Contains(TShiftStateMember m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool operator==(TShiftState other) const { return bits_ == other.bits_; }
  constexpr bool operator!=(TShiftState other) const { return bits_ != other.bits_; }

 private:
  static constexpr uint8_t Bit(TShiftStateMember m) { return uint8_t(1u << m); }
  uint8_t bits_ = 0;
};

// Modifier flags as RegisterHotKey takes them and WM_HOTKEY reports them.
constexpr uint16_t kModAlt = 0x1;
constexpr uint16_t kModControl = 0x2;
constexpr uint16_t kModShift = 0x4;
constexpr uint16_t kModWin = 0x8;
// RegisterHotKey only: a key held down sends one hot-key message, not one per repeat.
constexpr uint16_t kModNoRepeat = 0x4000;

// The PrintScreen key's virtual-key code (VK_SNAPSHOT): registered as a hot key, and taken
// through the keyboard hook when another program holds it.
constexpr unsigned kPrintScreen = 0x2C;

// Flags in the high byte of the hot-key box's value (low byte: the virtual-key code).
constexpr uint8_t kHotKeyShift = 0x01;
constexpr uint8_t kHotKeyCtrl = 0x02;
constexpr uint8_t kHotKeyAlt = 0x04;

// The fixed key names and modifier prefixes of the text form.
struct KeyNameTable {
  struct Entry {
    uint8_t key;
    std::string_view name;
  };
  static constexpr Entry kKeys[] = {
      {0x08, "BkSp"}, {0x09, "Tab"},  {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
      {0x21, "PgUp"}, {0x22, "PgDn"}, {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
      {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Ins"},   {0x2E, "Del"},
  };
  static constexpr std::string_view kShift = "Shift+";
  static constexpr std::string_view kCtrl = "Ctrl+";
  static constexpr std::string_view kAlt = "Alt+";
  static constexpr std::string_view kCtrlCaret = "^";  // read as Ctrl, never written

  // The fixed name of `key`, or "" when it has none.
  static constexpr std::string_view Name(uint8_t key) {
    for (const Entry& e : kKeys)
      if (e.key == key) return e.name;
    return {};
  }
};

struct DecodedShortCut {
  uint16_t key;  // code & 0x1FFF
  TShiftState shift;
};

DecodedShortCut DecodeShortCut(TShortCut code);
// ssShift -> MOD_SHIFT, ssCtrl -> MOD_CONTROL, ssAlt -> MOD_ALT.
uint16_t ShiftToModifiers(TShiftState shift);

// The hot-key box's value <-> a code. The box's extended-key flag is dropped; only the low
// 8 bits of the code's key part reach the box.
TShortCut ShortCutFromHotKeyValue(uint16_t boxValue);
uint16_t HotKeyValueFromShortCut(TShortCut code);

// "Shift+Ctrl+Alt+<key name>", prefixes in that order; "" for 0 and for every code whose key
// has no name, whatever its modifiers.
std::string FormatShortCut(TShortCut code, platform::Keyboard& keyboard);
// Prefixes in any order, case and number, then exactly one key name, nothing trimmed;
// 0 when no key is named.
TShortCut ParseShortCut(std::string_view text, platform::Keyboard& keyboard);

}  // namespace capzelt
