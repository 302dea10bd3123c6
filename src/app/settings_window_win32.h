#pragma once
// The settings window (class "TForm1"): its layout at the monitor's scale, its controls, its
// buttons. Hidden until opened; the close button only hides it. What it does with the settings
// and every message that is not its own go to its host, the application, which registers its
// hot keys, tray icon and app bar for this window.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"
#include "settings/settings_window.h"

namespace capzelt {

class SettingsWindow : public SettingsControls, public win32::Window {
 public:
  class Host {
   public:
    virtual ~Host() = default;
    virtual void LoadSettings(SettingsControls& controls) = 0;   // at each opening
    virtual void StoreSettings(SettingsControls& controls) = 0;  // OK
    // The application's message handler, for the messages of the settings window that are
    // not the window's own; false leaves a message to DefWindowProc.
    virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  };

  SettingsWindow(HWND owner, Host& host);

  // Shows the window (loading the settings into it) unless it is open already, and brings it
  // to the front.
  void Open();
  // Tab and Enter in the window; true when the message was the window's.
  bool DialogMessage(MSG& msg) { return IsDialogMessageW(hwnd(), &msg) != FALSE; }

  TShortCut RectCaptureHotKey() override;
  void SetRectCaptureHotKey(TShortCut code) override;
  std::wstring SavePathText() override;
  void SetSavePathText(const std::wstring& text) override;
  int FormatIndex() override;
  void SetFormatIndex(int index) override;
  int NameIndex() override;
  void SetNameIndex(int index) override;
  bool CopyToClipboardChecked() override;
  void SetCopyToClipboardChecked(bool on) override;
  bool StartAtLogin() override;
  void SetStartAtLogin(bool on) override;
  int MonitorsIndex() override;
  void SetMonitorsIndex(int index) override;
  bool NotifySavedChecked() override;
  void SetNotifySavedChecked(bool on) override;
  bool MagnifierChecked() override;
  void SetMagnifierChecked(bool on) override;
  bool EditChecked() override;
  void SetEditChecked(bool on) override;
  bool PickWindowChecked() override;
  void SetPickWindowChecked(bool on) override;
  TShortCut LastRegionHotKey() override;
  void SetLastRegionHotKey(TShortCut code) override;
  bool CursorChecked() override;
  void SetCursorChecked(bool on) override;
  void SetDelayChoices(const std::vector<int>& seconds, int selected) override;
  int DelayChoice() override;
  void Hide() override;

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  static LRESULT CALLBACK PathEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR window);
  void CreateControls();
  void PlaceControls(UINT dpi);
  void BrowseForFolder();

  Host& host_;
  struct Placed {
    HWND control;
    int x, y, w, h;  // at 96 dpi
  };
  std::vector<Placed> layout_;
  win32::Font font_;
  win32::Brush readOnlyBrush_;
  bool placed_ = false;  // centred once, then left where the user put it
  HWND savePath_ = nullptr, format_ = nullptr, nameStyle_ = nullptr, fullScreenKey_ = nullptr,
       activeWindowKey_ = nullptr, regionKey_ = nullptr, copyToClipboard_ = nullptr,
       startAtLogin_ = nullptr, monitors_ = nullptr, notifySaved_ = nullptr, magnifier_ = nullptr,
       edit_ = nullptr, pickWindow_ = nullptr, lastRegionKey_ = nullptr, cursor_ = nullptr,
       delay_ = nullptr;
  std::vector<int> delayChoices_;  // the delay drop-down's items, in seconds
};

}  // namespace capzelt
