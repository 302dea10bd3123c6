#pragma once
// The system-wide hot keys: ids from global atoms, registration, dispatch of the
// system's hot-key message, and release (at the latest when the object goes).
#include <cstdint>
#include <optional>

#include "hotkeys/print_screen_filter.h"
#include "hotkeys/shortcut.h"
#include "platform/desktop.h"
#include "platform/system.h"

namespace capzelt {

class CaptureActions {
 public:
  virtual ~CaptureActions() = default;
  virtual void CaptureFullScreen() = 0;
  virtual void CaptureActiveWindow() = 0;
  virtual void CaptureRegion() = 0;
  virtual void CaptureLastRegion() = 0;  // the last region again, with no overlay
};

class HotKeys {
 public:
  // `fallback`, when given, takes PrintScreen or Alt+PrintScreen whenever their registration
  // fails (another program holds them).
  HotKeys(platform::HotKeyService& service, platform::Notifier& notifier, platform::System& sys,
          PrintScreenFallback* fallback = nullptr)
      : service_(service), notifier_(notifier), system_(sys), fallback_(fallback) {}
  ~HotKeys() { Release(); }
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Takes the ids from the atoms "KRVN_Capzelt_FULL", "..._RECT", "..._Active" and "..._LAST".
  void CreateIds();
  // Registers PrintScreen, Alt+PrintScreen, the region shortcut and the last region's anew,
  // with a warning for each that cannot be had, neither as a hot key nor through the fallback. A
  // shortcut code of 0 registers nothing. Every registration asks for one message per press (MOD_NOREPEAT): a
  // key held down must not fire a burst of captures.
  // One registration at a time: a warning's box runs a message loop, which can bring further
  // requests; they wait for the registration in progress, and only the latest of them is
  // done, once, after it.
  void RegisterAll(TShortCut regionShortCut, TShortCut lastRegionShortCut = 0);
  // The WM_HOTKEY handler: chooses the capture from lParam (modifiers low, key high).
  void Dispatch(uint32_t lParam, CaptureActions& actions);
  // Unregisters the hot keys and gives the atoms back; once.
  void Release();

  // The id of a capture's hot key (its atom's value less 0xC000), once CreateIds has run.
  int Id(platform::CaptureKind capture) const;

 private:
  struct ShortCuts {
    TShortCut region, lastRegion;
  };
  void Register(ShortCuts shortCuts);
  void UnregisterAll();
  // A chosen shortcut's registration under `id`: its key and modifiers, for the dispatch.
  struct Chosen {
    uint16_t key = 0, modifiers = 0;
    bool Matches(uint16_t k, uint16_t m) const { return key != 0 && k == key && m == modifiers; }
  };
  Chosen RegisterChosen(int id, TShortCut shortCut, platform::CaptureKind capture);

  int fullScreenId_ = 0;
  int regionId_ = 0;
  int activeWindowId_ = 0;
  int lastRegionId_ = 0;
  Chosen region_, lastRegion_;
  bool idsTaken_ = false;
  bool registering_ = false;
  std::optional<ShortCuts> waiting_;  // the request to do next, the latest one made

  platform::HotKeyService& service_;
  platform::Notifier& notifier_;
  platform::System& system_;
  PrintScreenFallback* fallback_;
};

}  // namespace capzelt
