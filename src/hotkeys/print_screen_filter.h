#pragma once
// PrintScreen and Alt+PrintScreen taken through a low-level keyboard hook when another program
// holds them as hot keys (the Snipping Tool's setting on Windows 11, cloud-storage clients).
// This is the hook's whole decision for one key event; the Win32 side only feeds it events and
// carries out the answer.
#include <atomic>
#include <cstdint>
#include <iterator>

#include "hotkeys/shortcut.h"

namespace capzelt {

// The presses a hook takes, as a set of bits.
enum HookedKeys : unsigned {
  kHookFullScreen = 1,    // PrintScreen alone
  kHookActiveWindow = 2,  // Alt+PrintScreen
};

// What HotKeys::RegisterAll falls back on for the keys it could not register.
class PrintScreenFallback {
 public:
  virtual ~PrintScreenFallback() = default;
  // Takes exactly `keys` through the hook from now on (0: none, the hook goes away). False when
  // keys is not 0 and the hook cannot be installed.
  virtual bool Take(unsigned keys) = 0;
};

struct KeyVerdict {
  bool swallow = false;        // the event goes no further: no program sees it
  uint32_t hotKeyLParam = 0;   // not 0: run the capture, as a WM_HOTKEY with this lParam would
  bool sendMenuMask = false;   // put a harmless key between Alt's press and its release
};

class PrintScreenFilter {
 public:
  // A key that no keyboard has and nothing is assigned to: a window that sees it between Alt's
  // press and release no longer takes the release for a lone Alt, which opens its menu.
  static constexpr unsigned kMenuMaskKey = 0xE8;

  // The modifier keys as the hook reports them, left and right apart, and the MOD_* flag each
  // stands for. RegisterHotKey compares the modifiers exactly, so any of them held besides the
  // expected ones lets the press through.
  struct Modifier {
    unsigned vk;
    uint16_t flag;
  };
  static constexpr Modifier kModifiers[] = {
      {0xA0, kModShift},   {0xA1, kModShift},    // left and right
      {0xA2, kModControl}, {0xA3, kModControl},
      {0xA4, kModAlt},     {0xA5, kModAlt},
      {0x5B, kModWin},     {0x5C, kModWin},
  };

  // Which presses to take; may be called from another thread than OnKey's.
  void SetKeys(unsigned keys) { keys_ = keys; }
  // Starts over from the keys held right now, as the system reports them, at every
  // installation of the hook: whatever happened while no hook listened is not in the events,
  // and a release missed then must not leave a key held for good. The filter never swallows a
  // modifier, so the system's state is exact for them. A PrintScreen press it swallowed never
  // reached that state: it stays held, so that the key held across a reinstallation still
  // gives one picture, unless `forgetSwallowedPress` (after an unlock or a resume, when its
  // release may well have gone unseen).
  template <class IsDown>
  void Resynchronise(IsDown isDown, bool forgetSwallowedPress = false) {
    held_ = 0;
    for (unsigned i = 0; i < std::size(kModifiers); ++i)
      if (isDown(kModifiers[i].vk)) held_ |= 1u << i;
    if (pressTaken_ && !forgetSwallowedPress) return;
    printScreenDown_ = isDown(kPrintScreen);
    pressTaken_ = false;
  }

  // One key event (`down`: a press or an automatic repeat of it; else a release).
  KeyVerdict OnKey(unsigned vk, bool down);

  // The MOD_* flags of the modifiers held now.
  uint16_t Modifiers() const;

 private:
  std::atomic<unsigned> keys_{0};
  unsigned held_ = 0;             // one bit per kModifiers entry
  bool printScreenDown_ = false;  // further presses are the keyboard's repeats
  bool pressTaken_ = false;       // and that press was swallowed
};

}  // namespace capzelt
