#include "settings/settings_window.h"

#include "platform/failure.h"
#include "settings/run_at_login.h"
#include "settings/settings.h"

namespace capzelt {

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
}

void SaveSettings(SettingsControls& controls, const SettingsWindowServices& sv,
                  const std::function<void(TShortCut)>& registerHotKeys) {
  if (!StoreStartAtLogin(controls.StartAtLogin(), sv.loginEntry, sv.system))
    throw Failure(Failure::kLoginEntryNotWritten);
  WriteSettings(sv.profile, sv.system,
                {controls.SavePathText(), controls.FormatIndex(), controls.NameIndex(),
                 controls.CopyToClipboardChecked(),
                 FormatShortCut(controls.RectCaptureHotKey(), sv.keyboard),
                 controls.MonitorsIndex(), controls.NotifySavedChecked(),
                 controls.MagnifierChecked(), controls.EditChecked(),
                 controls.PickWindowChecked()});
  controls.Hide();
  registerHotKeys(controls.RectCaptureHotKey());
  sv.system.TrimWorkingSet();
}

}  // namespace capzelt
