#include "hotkeys/hotkeys.h"

#include <utility>

namespace capzelt {

namespace {
const char* const kAtomNames[] = {"KRVN_Capzelt_FULL", "KRVN_Capzelt_RECT", "KRVN_Capzelt_Active",
                                  "KRVN_Capzelt_LAST"};
// Atom 0xC123 becomes id 0x123, and AtomOf turns it back when the atom is deleted.
int IdOf(uint16_t atom) { return int(atom) - 0xC000; }
uint16_t AtomOf(int id) { return uint16_t(id + 0xC000); }
}  // namespace

void HotKeys::CreateIds() {
  fullScreenId_ = IdOf(service_.AddAtom(kAtomNames[0]));
  regionId_ = IdOf(service_.AddAtom(kAtomNames[1]));
  activeWindowId_ = IdOf(service_.AddAtom(kAtomNames[2]));
  lastRegionId_ = IdOf(service_.AddAtom(kAtomNames[3]));
  idsTaken_ = true;
}

int HotKeys::Id(platform::CaptureKind capture) const {
  switch (capture) {
    case platform::CaptureKind::FullScreen: return fullScreenId_;
    case platform::CaptureKind::ActiveWindow: return activeWindowId_;
    case platform::CaptureKind::Region: return regionId_;
    case platform::CaptureKind::LastRegion: return lastRegionId_;
  }
  return 0;
}

void HotKeys::UnregisterAll() {
  service_.Unregister(fullScreenId_);
  service_.Unregister(regionId_);
  service_.Unregister(activeWindowId_);
  service_.Unregister(lastRegionId_);
}

void HotKeys::RegisterAll(TShortCut regionShortCut, TShortCut lastRegionShortCut) {
  waiting_ = ShortCuts{regionShortCut, lastRegionShortCut};
  if (registering_) return;
  registering_ = true;
  struct Done {
    bool& registering;
    ~Done() { registering = false; }
  } done{registering_};
  while (waiting_) Register(*std::exchange(waiting_, std::nullopt));
}

HotKeys::Chosen HotKeys::RegisterChosen(int id, TShortCut shortCut, platform::CaptureKind capture) {
  if (shortCut == 0) return {};  // none chosen: nothing to register
  const DecodedShortCut decoded = DecodeShortCut(shortCut);
  const Chosen chosen{decoded.key, ShiftToModifiers(decoded.shift)};
  if (!service_.Register(id, chosen.modifiers | kModNoRepeat, chosen.key))
    notifier_.HotKeyRefused(capture);
  return chosen;
}

void HotKeys::Register(ShortCuts shortCuts) {
  UnregisterAll();
  unsigned hooked = 0;  // the keys the fallback has to take
  auto fallBack = [&](unsigned key) {
    hooked |= key;
    return fallback_ && fallback_->Take(hooked);
  };
  if (!service_.Register(fullScreenId_, kModNoRepeat, kPrintScreen) &&
      !fallBack(kHookFullScreen))
    notifier_.HotKeyRefused(platform::CaptureKind::FullScreen);
  if (!service_.Register(activeWindowId_, kModAlt | kModNoRepeat, kPrintScreen) &&
      !fallBack(kHookActiveWindow))
    notifier_.HotKeyRefused(platform::CaptureKind::ActiveWindow);
  if (fallback_ && hooked == 0) fallback_->Take(0);  // both registered: no hook needed
  region_ = RegisterChosen(regionId_, shortCuts.region, platform::CaptureKind::Region);
  lastRegion_ =
      RegisterChosen(lastRegionId_, shortCuts.lastRegion, platform::CaptureKind::LastRegion);
}

void HotKeys::Dispatch(uint32_t lParam, CaptureActions& actions) {
  const uint16_t modifiers = uint16_t(lParam & 0xFFFF);
  const uint16_t key = uint16_t(lParam >> 16);
  if (key == kPrintScreen) {
    if (modifiers == 0)
      actions.CaptureFullScreen();
    else if (modifiers == kModAlt)
      actions.CaptureActiveWindow();
  } else if (region_.Matches(key, modifiers)) {
    actions.CaptureRegion();
  } else if (lastRegion_.Matches(key, modifiers)) {
    actions.CaptureLastRegion();
  }
  system_.TrimWorkingSet();
}

void HotKeys::Release() {
  if (!std::exchange(idsTaken_, false)) return;
  UnregisterAll();
  if (fallback_) fallback_->Take(0);
  service_.DeleteAtom(AtomOf(fullScreenId_));
  service_.DeleteAtom(AtomOf(regionId_));
  service_.DeleteAtom(AtomOf(activeWindowId_));
  service_.DeleteAtom(AtomOf(lastRegionId_));
}

}  // namespace capzelt
