#pragma once
// What the settings window does with its controls: load the stored settings into them, and
// store them on OK. The controls themselves are the window's (Win32 glue or a test fake).
#include <functional>
#include <string>
#include <vector>

#include "hotkeys/shortcut.h"
#include "platform/keyboard.h"
#include "platform/profile.h"
#include "platform/registry_value.h"
#include "platform/system.h"

namespace capzelt {

class SettingsControls {
 public:
  virtual ~SettingsControls() = default;
  virtual TShortCut RectCaptureHotKey() = 0;
  virtual void SetRectCaptureHotKey(TShortCut code) = 0;
  virtual TShortCut LastRegionHotKey() = 0;
  virtual void SetLastRegionHotKey(TShortCut code) = 0;
  virtual std::wstring SavePathText() = 0;
  virtual void SetSavePathText(const std::wstring& text) = 0;
  virtual int FormatIndex() = 0;  // -1 when nothing is selected
  virtual void SetFormatIndex(int index) = 0;  // an index outside the list selects nothing
  virtual int NameIndex() = 0;
  virtual void SetNameIndex(int index) = 0;
  virtual bool CopyToClipboardChecked() = 0;
  virtual void SetCopyToClipboardChecked(bool checked) = 0;
  virtual bool StartAtLogin() = 0;
  virtual void SetStartAtLogin(bool on) = 0;
  virtual int MonitorsIndex() = 0;  // the items in the order of MonitorChoice
  virtual void SetMonitorsIndex(int index) = 0;
  virtual bool NotifySavedChecked() = 0;
  virtual void SetNotifySavedChecked(bool checked) = 0;
  virtual bool MagnifierChecked() = 0;
  virtual void SetMagnifierChecked(bool checked) = 0;
  virtual bool EditChecked() = 0;
  virtual void SetEditChecked(bool checked) = 0;
  virtual bool PickWindowChecked() = 0;
  virtual void SetPickWindowChecked(bool checked) = 0;
  virtual bool CursorChecked() = 0;
  virtual void SetCursorChecked(bool checked) = 0;
  // The delay's drop-down: its items in seconds (DelayChoices), one of them selected.
  virtual void SetDelayChoices(const std::vector<int>& seconds, int selected) = 0;
  virtual int DelayChoice() = 0;  // the seconds of the selected item
  virtual void Hide() = 0;
};

// The delay's drop-down: none, 3, 5 and 10 seconds, and a stored delay of another length as an
// item of its own in its place among them, so that OK keeps it.
std::vector<int> DelayChoices(int stored);

struct SettingsWindowServices {
  platform::Profile& profile;
  platform::System& system;
  platform::Keyboard& keyboard;
  platform::RegistryValue& loginEntry;  // see settings/run_at_login.h
};

// Each opening of the window (and the creation of the main window): the stored settings, in
// one read, and whether the program starts at logon into the controls.
void LoadSettings(SettingsControls& controls, const SettingsWindowServices& services);

// OK: writes the logon entry first, then the controls' values unchanged, hides the
// window, registers the hot keys anew (with the two region shortcuts from the controls) and
// trims. A
// refused write throws before anything after it happens, so a refused logon entry leaves the
// settings file as it was too.
void SaveSettings(SettingsControls& controls, const SettingsWindowServices& services,
                  const std::function<void(TShortCut regionShortCut,
                                           TShortCut lastRegionShortCut)>& registerHotKeys);

}  // namespace capzelt
