#include "hotkeys/hotkeys.h"

#include <utility>

namespace capzelt {

namespace {
const char* const kAtomNames[] = {"KRVN_Capzelt_FULL", "KRVN_Capzelt_RECT", "KRVN_Capzelt_Active"};
int IdOf(uint16_t atom) { return int(atom) - 0xC000; }
uint16_t AtomOf(int id) { return uint16_t(id + 0xC000); }
}  // namespace

void HotKeys::CreateIds() {
  FullScreenHotKeyId = IdOf(service_.AddAtom(kAtomNames[0]));
  RectHotKeyId = IdOf(service_.AddAtom(kAtomNames[1]));
  ActiveHotKeyId = IdOf(service_.AddAtom(kAtomNames[2]));
  idsTaken_ = true;
}

void HotKeys::UnregisterAll() {
  service_.Unregister(FullScreenHotKeyId);
  service_.Unregister(RectHotKeyId);
  service_.Unregister(ActiveHotKeyId);
}

void HotKeys::RegHotKey(TShortCut rectShortCut) {
  UnregisterAll();
  unsigned hooked = 0;  // the keys the fallback has to take
  auto fallBack = [&](unsigned key) {
    hooked |= key;
    return fallback_ && fallback_->Take(hooked);
  };
  if (!service_.Register(FullScreenHotKeyId, kModNoRepeat, kPrintScreen) &&
      !fallBack(kHookFullScreen))
    notifier_.HotKeyRefused(platform::CaptureKind::FullScreen);
  if (!service_.Register(ActiveHotKeyId, kModAlt | kModNoRepeat, kPrintScreen) &&
      !fallBack(kHookActiveWindow))
    notifier_.HotKeyRefused(platform::CaptureKind::ActiveWindow);
  if (fallback_ && hooked == 0) fallback_->Take(0);  // both registered: no hook needed
  const DecodedShortCut decoded = DecodeShortCut(rectShortCut);
  RectKey = decoded.key;
  RectModifiers = ShiftToModifiers(decoded.shift);
  if (rectShortCut == 0) return;  // no region shortcut chosen: nothing to register
  if (!service_.Register(RectHotKeyId, RectModifiers | kModNoRepeat, RectKey))
    notifier_.HotKeyRefused(platform::CaptureKind::Region);
}

void HotKeys::Dispatch(uint32_t lParam, CaptureActions& actions) {
  const uint16_t modifiers = uint16_t(lParam & 0xFFFF);
  const uint16_t key = uint16_t(lParam >> 16);
  if (key == kPrintScreen) {
    if (modifiers == 0)
      actions.CaptureFullScreen();
    else if (modifiers == kModAlt)
      actions.CaptureActiveWindow();
  } else if (modifiers == RectModifiers && key == RectKey) {
    actions.CaptureRegion();
  }
  system_.TrimWorkingSet();
}

void HotKeys::Release() {
  if (!std::exchange(idsTaken_, false)) return;
  UnregisterAll();
  if (fallback_) fallback_->Take(0);
  service_.DeleteAtom(AtomOf(FullScreenHotKeyId));
  service_.DeleteAtom(AtomOf(RectHotKeyId));
  service_.DeleteAtom(AtomOf(ActiveHotKeyId));
}

}  // namespace capzelt
