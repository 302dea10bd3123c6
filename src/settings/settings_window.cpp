#include "settings/settings_window.h"

#include "platform/failure.h"
#include "settings/run_at_login.h"
#include "settings/settings.h"

#include <algorithm>

namespace capzelt {

std::vector<int> DelayChoices(int stored) {
  std::vector<int> choices = {0, 3, 5, 10};
  if (std::find(choices.begin(), choices.end(), stored) == choices.end())
    choices.insert(std::upper_bound(choices.begin(), choices.end(), stored), stored);
  return choices;
}

void LoadSettings(SettingsControls& controls, const SettingsWindowServices& sv) {
  const Settings s = ReadSettings(sv.profile, sv.system);
  controls.SetRectCaptureHotKey(ParseShortCut(s.RectHotKey, sv.keyboard));
  controls.SetSavePathText(s.SavePath);
  controls.SetFormatIndex(s.PicFormat);
  controls.SetNameIndex(s.NameFormat);
  controls.SetCopyToClipboardChecked(s.CopyToClipboard);
  controls.SetStartAtLogin(StartsAtLogin(sv.loginEntry, sv.system));
  controls.SetMonitorsIndex(int(s.Monitors));
  controls.SetNotifySavedChecked(s.NotifySaved);
  controls.SetMagnifierChecked(s.Magnifier);
  controls.SetEditChecked(s.Edit);
  controls.SetPickWindowChecked(s.PickWindow);
  controls.SetLastRegionHotKey(ParseShortCut(s.LastRegionHotKey, sv.keyboard));
  controls.SetCursorChecked(s.Cursor);
  controls.SetDelayChoices(DelayChoices(s.Delay), s.Delay);
}

void SaveSettings(SettingsControls& controls, const SettingsWindowServices& sv,
                  const std::function<void(TShortCut, TShortCut)>& registerHotKeys) {
  if (!StoreStartAtLogin(controls.StartAtLogin(), sv.loginEntry, sv.system))
    throw Failure(Failure::kLoginEntryNotWritten);
  WriteSettings(sv.profile, sv.system,
                {controls.SavePathText(), controls.FormatIndex(), controls.NameIndex(),
                 controls.CopyToClipboardChecked(),
                 FormatShortCut(controls.RectCaptureHotKey(), sv.keyboard),
                 controls.MonitorsIndex(), controls.NotifySavedChecked(),
                 controls.MagnifierChecked(), controls.EditChecked(),
                 controls.PickWindowChecked(), controls.DelayChoice(), controls.CursorChecked(),
                 FormatShortCut(controls.LastRegionHotKey(), sv.keyboard)});
  controls.Hide();
  registerHotKeys(controls.RectCaptureHotKey(), controls.LastRegionHotKey());
  sv.system.TrimWorkingSet();
}

}  // namespace capzelt
