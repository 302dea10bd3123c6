#include "app/settings_window_win32.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

#include "app/texts.h"
#include "platform/win32/text_win32.h"

namespace capzelt {

using win32::WideFromUtf8;

namespace {

enum : UINT {
  kOk = IDOK,
  kCancel = 1002,
  kSavePathEdit,
  kPathButton,
  kFormatComboBox,
  kNameComboBox,
  kCopyToClipboardCheck,
  kRectCaptureHotKey,
  kStartAtLogin,
};

constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;

}  // namespace

SettingsWindow::SettingsWindow(HWND owner, Host& host) : host_(host) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  Create({L"TForm1", LoadIconW(instance, L"MAINICON"), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),
          GetSysColorBrush(COLOR_BTNFACE)},
         kExStyle | WS_EX_CONTROLPARENT, WideFromUtf8(texts::kSettingsCaption), kStyle, 0, 0, 300,
         354, owner);
  CreateControls();
}

// --- the controls -----------------------------------------------------------------------------

void SettingsWindow::CreateControls() {
  const UINT dpi = GetDpiForWindow(hwnd());
  auto scale = [dpi](int v) { return MulDiv(v, int(dpi), 96); };

  // Client area 300 x 354 at 96 dpi, scaled with the monitor.
  RECT outer = {0, 0, scale(300), scale(354)};
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, kExStyle, dpi);
  SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  readOnlyBrush_.Reset(CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR)));
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, int x,
                  int y, int w, int h, UINT id) {
    HWND c = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                             0, hwnd(), reinterpret_cast<HMENU>(UINT_PTR(id)), instance, nullptr);
    layout_.push_back({c, x, y, w, h});
    return c;
  };
  const DWORD edge = WS_EX_CLIENTEDGE;
  // Created in tab order; the group boxes' contents are placed relative to their box.
  const int sx = 5, sy = 131, hx = 5, hy = 4;
  make(L"BUTTON", WideFromUtf8(texts::kSaveBox), BS_GROUPBOX, 0, sx, sy, 289, 153, 0);
  make(L"STATIC", WideFromUtf8(texts::kPathLabel), 0, 0, sx + 8, sy + 30, 60, 13, 0);
  savePath_ = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, edge, sx + 80, sy + 26, 177 - 21,
                   21, kSavePathEdit);
  make(L"STATIC", WideFromUtf8(texts::kFormatLabel), 0, 0, sx + 8, sy + 68, 60, 13, 0);
  format_ = make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, sx + 80,
                 sy + 64, 177, 120, kFormatComboBox);
  make(L"STATIC", WideFromUtf8(texts::kNameLabel), 0, 0, sx + 8, sy + 104, 60, 13, 0);
  nameStyle_ = make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, sx + 80,
                    sy + 104, 177, 120, kNameComboBox);
  copyToClipboard_ = make(L"BUTTON", WideFromUtf8(texts::kCopyToClipboard),
                          WS_TABSTOP | BS_AUTOCHECKBOX, 0, sx + 80, sy + 130, 177, 16,
                          kCopyToClipboardCheck);
  make(L"BUTTON", WideFromUtf8(texts::kHotKeyBox), BS_GROUPBOX, 0, hx, hy, 289, 125, 0);
  make(L"STATIC", WideFromUtf8(texts::kFullScreenLabel), 0, 0, hx + 8, hy + 24, 60, 13, 0);
  fullScreenKey_ = make(L"EDIT", WideFromUtf8(texts::kFullScreenKey), WS_TABSTOP | ES_READONLY,
                        edge, hx + 80, hy + 20, 177, 21, 0);
  make(L"STATIC", WideFromUtf8(texts::kRectLabel), 0, 0, hx + 8, hy + 96, 60, 13, 0);
  regionKey_ = make(HOTKEY_CLASSW, L"", WS_TABSTOP, edge, hx + 80, hy + 93, 177, 19,
                    kRectCaptureHotKey);
  make(L"STATIC", WideFromUtf8(texts::kActiveLabel), 0, 0, hx + 8, hy + 60, 60, 13, 0);
  activeWindowKey_ = make(L"EDIT", WideFromUtf8(texts::kActiveKey), WS_TABSTOP | ES_READONLY,
                          edge, hx + 80, hy + 56, 177, 21, 0);
  // Below both groups, its box in line with their labels.
  startAtLogin_ = make(L"BUTTON", WideFromUtf8(texts::kStartAtLogin),
                       WS_TABSTOP | BS_AUTOCHECKBOX, 0, hx + 8, 292, 200, 17, kStartAtLogin);
  make(L"BUTTON", WideFromUtf8(texts::kOk), WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 16, 320, 75, 25, kOk);
  make(L"BUTTON", WideFromUtf8(texts::kCancel), WS_TABSTOP, 0, 208, 320, 75, 25, kCancel);

  for (const char* item : texts::kFormats)
    SendMessageW(format_, CB_ADDSTRING, 0, LPARAM(WideFromUtf8(item).c_str()));
  for (const char* item : texts::kNameStyles)
    SendMessageW(nameStyle_, CB_ADDSTRING, 0, LPARAM(WideFromUtf8(item).c_str()));
  // A bare key or Shift+key becomes Ctrl+Alt+key.
  SendMessageW(regionKey_, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
               MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));

  // The path box's button, at the box's right end.
  make(L"BUTTON", L"...", 0, 0, sx + 80 + 177 - 21, sy + 26, 21, 21, kPathButton);
  SetWindowSubclass(savePath_, PathEditProc, 1, DWORD_PTR(this));
  PlaceControls(dpi);
}

// Places the controls and sets their font for a monitor of `dpi`; the layout is made at 96 dpi.
void SettingsWindow::PlaceControls(UINT dpi) {
  auto scale = [dpi](int v) { return MulDiv(v, int(dpi), 96); };
  win32::Font font(CreateFontW(-scale(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
  for (const Placed& p : layout_) {
    SetWindowPos(p.control, nullptr, scale(p.x), scale(p.y), scale(p.w), scale(p.h),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(p.control, WM_SETFONT, WPARAM(font.Get()), TRUE);
  }
  font_ = std::move(font);  // the old font only now, when no control uses it any more
}

LRESULT CALLBACK SettingsWindow::PathEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR window) {
  if (msg == WM_KEYDOWN && wParam == VK_F4) {
    win32::Guarded([&] { reinterpret_cast<SettingsWindow*>(window)->BrowseForFolder(); });
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

TShortCut SettingsWindow::RectCaptureHotKey() {
  return ShortCutFromHotKeyValue(uint16_t(SendMessageW(regionKey_, HKM_GETHOTKEY, 0, 0)));
}
void SettingsWindow::SetRectCaptureHotKey(TShortCut code) {
  SendMessageW(regionKey_, HKM_SETHOTKEY, HotKeyValueFromShortCut(code), 0);
}
std::string SettingsWindow::SavePathText() {
  std::wstring text(size_t(GetWindowTextLengthW(savePath_)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(savePath_, text.data(), int(text.size()))));
  return win32::AnsiFromWide(text);
}
void SettingsWindow::SetSavePathText(const std::string& text) {
  SetWindowTextW(savePath_, win32::WideFromAnsi(text).c_str());
}
int SettingsWindow::FormatIndex() { return int(SendMessageW(format_, CB_GETCURSEL, 0, 0)); }
void SettingsWindow::SetFormatIndex(int index) {
  SendMessageW(format_, CB_SETCURSEL, WPARAM(index), 0);
}
int SettingsWindow::NameIndex() { return int(SendMessageW(nameStyle_, CB_GETCURSEL, 0, 0)); }
void SettingsWindow::SetNameIndex(int index) {
  SendMessageW(nameStyle_, CB_SETCURSEL, WPARAM(index), 0);
}
bool SettingsWindow::CopyToClipboardChecked() {
  return SendMessageW(copyToClipboard_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void SettingsWindow::SetCopyToClipboardChecked(bool checked) {
  SendMessageW(copyToClipboard_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool SettingsWindow::StartAtLogin() {
  return SendMessageW(startAtLogin_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void SettingsWindow::SetStartAtLogin(bool on) {
  SendMessageW(startAtLogin_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void SettingsWindow::Hide() { ShowWindow(hwnd(), SW_HIDE); }

// --- opening, the buttons ---------------------------------------------------------------------

void SettingsWindow::Open() {
  if (!IsWindowVisible(hwnd())) {
    host_.LoadSettings(*this);
    if (!placed_) {  // centred on the desktop the first time
      RECT desktop, window;
      GetWindowRect(GetDesktopWindow(), &desktop);
      GetWindowRect(hwnd(), &window);
      const int w = window.right - window.left, h = window.bottom - window.top;
      const int left = std::max(0, int(desktop.right - desktop.left - w) / 2);
      const int top = std::max(0, int(desktop.bottom - desktop.top - h) / 2);
      SetWindowPos(hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      placed_ = true;
    }
    ShowWindow(hwnd(), SW_SHOW);
    SetFocus(savePath_);
  }
  SetForegroundWindow(hwnd());
}

void SettingsWindow::BrowseForFolder() {
  const std::wstring title = WideFromUtf8(texts::kBrowseTitle);
  BROWSEINFOW info = {};
  info.hwndOwner = hwnd();
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_NEWDIALOGSTYLE;
  const win32::ComApartment com;
  const win32::ItemIdList item(SHBrowseForFolderW(&info));
  char path[MAX_PATH + 1] = {};
  if (item && SHGetPathFromIDListA(item.Get(), path)) SetSavePathText(path);
}

LRESULT SettingsWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED && lParam != 0) return 0;
      switch (LOWORD(wParam)) {
        case kOk: host_.StoreSettings(*this); break;
        case kCancel: Hide(); break;
        case kPathButton: BrowseForFolder(); break;
        default: break;
      }
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(kOk, DC_HASDEFID);
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (control == fullScreenKey_ || control == activeWindowKey_) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_SCROLLBAR));
        return reinterpret_cast<LRESULT>(readOnlyBrush_.Get());
      }
      break;
    }
    case WM_DPICHANGED: {  // moved to a monitor of another scale
      PlaceControls(HIWORD(wParam));
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LRESULT ignored;
      host_.OnMessage(msg, wParam, lParam, ignored);  // the scale may be the taskbar's too
      return 0;
    }
    case WM_CLOSE:  // the close button only hides the settings window
      Hide();
      return 0;
    default: {
      LRESULT result = 0;
      if (host_.OnMessage(msg, wParam, lParam, result)) return result;
      break;
    }
  }
  return Window::OnMessage(msg, wParam, lParam);
}

}  // namespace capzelt
