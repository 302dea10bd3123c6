/*
 * Decides for each key event whether it is swallowed and whether it starts a capture. Modifier
 * events only update held_; a fresh PrintScreen press reads it and settles pressTaken_, which its
 * repeats and release then follow.
 */
#include "hotkeys/print_screen_filter.h"

namespace capzelt {

uint16_t PrintScreenFilter::Modifiers() const {
  uint16_t flags = 0;
  for (unsigned i = 0; i < std::size(kModifiers); ++i)
    if (held_ & (1u << i)) flags = uint16_t(flags | kModifiers[i].flag);
  return flags;
}

KeyVerdict PrintScreenFilter::OnKey(unsigned vk, bool down) {
  for (unsigned i = 0; i < std::size(kModifiers); ++i) {
    if (kModifiers[i].vk == vk) {
      held_ = down ? held_ | 1u << i : held_ & ~(1u << i);
      return {};
    }
  }
  KeyVerdict verdict;
  if (vk != kPrintScreen) return verdict;
  if (!down) {  // a release goes where its press went
    // Uses the press's decision, not keys_, which SetKeys may have changed since.
    verdict.swallow = pressTaken_;
    printScreenDown_ = pressTaken_ = false;
    return verdict;
  }
  if (printScreenDown_) {  // the key held down: one capture per press, as with MOD_NOREPEAT
    verdict.swallow = pressTaken_;
    return verdict;
  }
  printScreenDown_ = true;
  const uint16_t modifiers = Modifiers();
  const unsigned keys = keys_;
  // Exact match: Ctrl+Alt gives 3, so that press passes through.
  pressTaken_ = (modifiers == 0 && (keys & kHookFullScreen)) ||
                (modifiers == kModAlt && (keys & kHookActiveWindow));
  if (!pressTaken_) return verdict;
  verdict.swallow = true;
  // Alt+PrintScreen gives 0x002C0001.
  verdict.hotKeyLParam = uint32_t(kPrintScreen) << 16 | modifiers;
  verdict.sendMenuMask = modifiers == kModAlt;
  return verdict;
}

}  // namespace capzelt
