/*
 * Receives hot keys, tray clicks, shell app-bar messages and button presses in one window
 * procedure and turns them into captures, notices or settings changes. The constructor creates the
 * window, its controls, the hot-key objects and the tray icon; FormCreate runs last because it
 * relies on them. Handle sorts the messages, and tray menu choices and button presses meet in
 * Command. Settings being edited live in the controls themselves, which LoadSettings and
 * SaveSettings reach through the form they are handed. Destroying the window brings WM_DESTROY,
 * which gives back hot keys, app bar and tray icon while the members still exist.
 */
#include "app/form1_win32.h"

#include <commctrl.h>
#include <shlobj.h>

#include <stdexcept>

#include "app/texts.h"
#include "capture/overlay_win32.h"

namespace capzelt {

namespace {

const wchar_t kClassName[] = L"TForm1";

// Control and menu ids.
enum : UINT {
  // Command takes these ids and the menu ids in one switch, so the two ranges must not meet: the
  // tray items count up from 100, while the controls use IDOK, which is 1, and the numbers from
  // 1002 on.
  kSaveSetting = IDOK,
  kCancelSetting = 1002,
  kSavePathEdit,
  kPathButton,
  kFormatComboBox,
  kNameComboBox,
  kRectCaptureHotKey,
  kMenuFirst = 100,  // tray menu item i has the id kMenuFirst + i
};

std::wstring W(const char* utf8) { return platform::Widen(utf8); }

// Converts in two passes: the first call has no buffer and only returns the byte count, the second
// fills a string of that size. The length is passed explicitly, so no terminator is counted. Empty
// text returns early because the API treats a length of 0 as an error. Characters the code page
// lacks are replaced, so the result may not convert back to the same text.
std::string Narrow(const std::wstring& text) {  // UTF-16 to the ANSI code page
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), ansi.data(), n, nullptr, nullptr);
  return ansi;
}

}  // namespace

// WindowProc stores hwnd_ during WM_NCCREATE, before CreateWindowExW returns, so messages sent
// during creation already find the form. The size given here is provisional; CreateControls
// replaces it once the window's dpi can be asked for.
TForm1::TForm1(HWND owner) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName,
                          W(texts::kSettingsCaption).c_str(), WS_CAPTION | WS_SYSMENU, 0, 0, 300,
                          330, owner, nullptr, wc.hInstance, this);
  if (!hwnd_) throw std::runtime_error("Error creating window");
  try {
    CreateControls();
    hotKeyService_ = std::make_unique<platform::Win32HotKeyService>(hwnd_);
    hotKeys_ = std::make_unique<HotKeys>(*hotKeyService_, *this, system_);
    HICON icon = static_cast<HICON>(LoadImageW(wc.hInstance, L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    // The icon has to exist before FormCreate, since ErrorBalloon uses RzTrayIcon1 without testing
    // it.
    RzTrayIcon1 = std::make_unique<TrayIcon>(hwnd_, icon, texts::kAppTitle);
    FormCreate();
  } catch (...) {
    // No destructor runs for a half-made form: its window must not reach it any more.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    throw;
  }
}

// DestroyWindow comes first: it sends WM_DESTROY at once, and that handler still needs hotKeys_,
// AppBarData and the tray icon. The font and brush go only after the controls that draw with them
// are gone.
TForm1::~TForm1() {
  DestroyWindow(hwnd_);
  DeleteObject(font_);
  DeleteObject(readOnlyBrush_);
  DeleteObject(authorPicture_);
}

// --- the settings window's controls -----------------------------------------------------------

void TForm1::CreateControls() {
  const UINT dpi = GetDpiForWindow(hwnd_);
  auto scale = [dpi](int v) { return MulDiv(v, int(dpi), 96); };

  // Client area 300 x 330 at 96 dpi, scaled with the monitor.
  RECT outer = {0, 0, scale(300), scale(330)};
  // Grows the client rectangle by caption and frame, which makes left and top negative; the window
  // size is therefore right - left by bottom - top. At 144 dpi the client area is 450 x 495.
  AdjustWindowRectExForDpi(&outer, WS_CAPTION | WS_SYSMENU, FALSE,
                           WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, dpi);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  readOnlyBrush_ = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Creates a control with no size and records its 96 dpi rectangle in layout_; PlaceControls
  // gives it its real place. For a child window the menu argument carries the control id. Controls
  // with id 0 are ones whose commands nobody handles.
  auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, int x,
                  int y, int w, int h, UINT id) {
    HWND c = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                             0, hwnd_, reinterpret_cast<HMENU>(UINT_PTR(id)), instance, nullptr);
    layout_.push_back({c, x, y, w, h});
    return c;
  };
  const DWORD edge = WS_EX_CLIENTEDGE;
  // Created in tab order; the group boxes' contents are placed relative to their box.
  const int sx = 5, sy = 131, hx = 5, hy = 4;
  make(L"BUTTON", W(texts::kSaveBox), BS_GROUPBOX, 0, sx, sy, 289, 153, 0);
  make(L"STATIC", W(texts::kPathLabel), 0, 0, sx + 8, sy + 30, 60, 13, 0);
  // The edit gives up 21 of the 177 units to the browse button: it runs from x = 85 to 241, and
  // the button from 241 to 262, level with the right edge of the boxes below.
  SavePathEdit = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, edge, sx + 80, sy + 26, 177 - 21,
                      21, kSavePathEdit);
  make(L"STATIC", W(texts::kFormatLabel), 0, 0, sx + 8, sy + 68, 60, 13, 0);
  // For a drop-down the height, here 120, includes the opened list; the closed box sets its own
  // height.
  FormatComboBox = make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, sx + 80,
                        sy + 64, 177, 120, kFormatComboBox);
  make(L"STATIC", W(texts::kNameLabel), 0, 0, sx + 8, sy + 104, 60, 13, 0);
  NameComboBox = make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, sx + 80,
                      sy + 104, 177, 120, kNameComboBox);
  make(L"BUTTON", W(texts::kHotKeyBox), BS_GROUPBOX, 0, hx, hy, 289, 125, 0);
  make(L"STATIC", W(texts::kFullScreenLabel), 0, 0, hx + 8, hy + 24, 60, 13, 0);
  FullScreenHotkey = make(L"EDIT", W(texts::kFullScreenKey), WS_TABSTOP | ES_READONLY, edge,
                          hx + 80, hy + 20, 177, 21, 0);
  make(L"STATIC", W(texts::kRectLabel), 0, 0, hx + 8, hy + 96, 60, 13, 0);
  RectCaptureHotKeyBox = make(HOTKEY_CLASSW, L"", WS_TABSTOP, edge, hx + 80, hy + 93, 177, 19,
                              kRectCaptureHotKey);
  make(L"STATIC", W(texts::kActiveLabel), 0, 0, hx + 8, hy + 60, 60, 13, 0);
  ActiveEdit = make(L"EDIT", W(texts::kActiveKey), WS_TABSTOP | ES_READONLY, edge, hx + 80,
                    hy + 56, 177, 21, 0);
  make(L"BUTTON", W(texts::kOk), WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 16, 296, 75, 25, kSaveSetting);
  make(L"BUTTON", W(texts::kCancel), WS_TABSTOP, 0, 208, 296, 75, 25, kCancelSetting);

  // The lists are not sorted, so a selection index is the position in texts::kFormats or
  // texts::kNameStyles. Reordering those arrays changes what an index means.
  for (const char* item : texts::kFormats)
    SendMessageW(FormatComboBox, CB_ADDSTRING, 0, LPARAM(W(item).c_str()));
  for (const char* item : texts::kNameStyles)
    SendMessageW(NameComboBox, CB_ADDSTRING, 0, LPARAM(W(item).c_str()));
  // A bare key or Shift+key becomes Ctrl+Alt+key.
  SendMessageW(RectCaptureHotKeyBox, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
               MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));

  // The path box's button, at the box's right end.
  make(L"BUTTON", L"...", 0, 0, sx + 80 + 177 - 21, sy + 26, 21, 21, kPathButton);
  // The edit control receives its own key presses, so the form sees F4 only by subclassing it. The
  // form pointer travels as the reference data.
  SetWindowSubclass(SavePathEdit, PathEditProc, 1, DWORD_PTR(this));
  PlaceControls(dpi);
}

// Places the controls and sets their font for a monitor of `dpi`; the layout is made at 96 dpi.
void TForm1::PlaceControls(UINT dpi) {
  auto scale = [dpi](int v) { return MulDiv(v, int(dpi), 96); };
  // A negative height asks for the height of the characters without the internal leading. It is
  // -11 at 96 dpi and -17 at 144, as MulDiv rounds 16.5 up.
  HFONT font = CreateFontW(-scale(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  // Each pass starts from the 96 dpi figures, so moving back and forth between monitors adds up no
  // rounding errors.
  for (const Placed& p : layout_) {
    SetWindowPos(p.hwnd, nullptr, scale(p.x), scale(p.y), scale(p.w), scale(p.h),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(p.hwnd, WM_SETFONT, WPARAM(font), TRUE);
  }
  // The old font may be deleted only after every control has been given the new one. On the first
  // call there is none.
  if (font_) DeleteObject(font_);
  font_ = font;
}

LRESULT CALLBACK TForm1::PathEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR form) {
  // F4 does the same as the browse button; returning 0 keeps the key from the edit control.
  // Everything else goes on down the subclass chain.
  if (msg == WM_KEYDOWN && wParam == VK_F4) {
    platform::RunHandler([&] { reinterpret_cast<TForm1*>(form)->SavePathEditButtonClick(); });
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// The control answers with the virtual key in the low byte and its modifier flags in the high
// byte, so only 16 bits count: Ctrl+Alt+A is 0x0641. ShortCutFromHotKeyValue turns that into the
// form the settings and HotKeys use.
TShortCut TForm1::RectCaptureHotKey() {
  return ShortCutFromHotKeyValue(uint16_t(SendMessageW(RectCaptureHotKeyBox, HKM_GETHOTKEY, 0, 0)));
}
void TForm1::SetRectCaptureHotKey(TShortCut code) {
  SendMessageW(RectCaptureHotKeyBox, HKM_SETHOTKEY, HotKeyValueFromShortCut(code), 0);
}
// The buffer has one extra place for the terminator, and the resize cuts the string to what was
// really copied: seven characters need a buffer of eight and end as seven. An empty box gives an
// empty string.
std::string TForm1::SavePathText() {
  std::wstring text(size_t(GetWindowTextLengthW(SavePathEdit)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(SavePathEdit, text.data(), int(text.size()))));
  return Narrow(text);
}
// The text is in the ANSI code page, matching what SavePathText returns, and not UTF-8 like the
// captions.
void TForm1::SetSavePathText(const std::string& text) {
  SetWindowTextW(SavePathEdit, platform::Widen(text, CP_ACP).c_str());
}
// Returns -1 (CB_ERR) when nothing is selected; passing -1 to the setter clears the selection.
int TForm1::FormatIndex() { return int(SendMessageW(FormatComboBox, CB_GETCURSEL, 0, 0)); }
void TForm1::SetFormatIndex(int index) { SendMessageW(FormatComboBox, CB_SETCURSEL, WPARAM(index), 0); }
int TForm1::NameIndex() { return int(SendMessageW(NameComboBox, CB_GETCURSEL, 0, 0)); }
void TForm1::SetNameIndex(int index) { SendMessageW(NameComboBox, CB_SETCURSEL, WPARAM(index), 0); }
void TForm1::Hide() { ShowWindow(hwnd_, SW_HIDE); }

// --- creation, showing, destruction -----------------------------------------------------------

void TForm1::FormCreate() {
  Hide();
  // Must precede RegHotKey below, which registers whatever the hot-key box holds at that moment.
  LoadSettings(*this, SettingsServices());
  fullScreenApp_ = {};
  AppBarData = {};
  AppBarData.cbSize = sizeof AppBarData;
  AppBarData.hWnd = hwnd_;
  AppBarData.uCallbackMessage = kAppBarMessage;
  // Registers for shell notices only; no screen edge is requested, so no desktop space is
  // reserved. AppBarData is kept because ABM_REMOVE needs the same window handle.
  SHAppBarMessage(ABM_NEW, &AppBarData);
  // The ids have to be made before a key is registered.
  hotKeys_->CreateIds();
  hotKeys_->RegHotKey(RectCaptureHotKey());
  system_.TrimWorkingSet();
}

// Reloading on each showing discards edits left in the controls by Cancel or the close button,
// which only hide the window.
void TForm1::FormShow() {
  LoadSettings(*this, SettingsServices());
  if (!placed_) {  // centred on the desktop the first time
    RECT desktop, window;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(hwnd_, &window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    // A 1920-wide desktop and a 320-wide window give left = 800. The max keeps the top left
    // corner, and so the caption, on the screen if the window is larger than the desktop.
    const int left = std::max(0, int(desktop.right - desktop.left - w) / 2);
    const int top = std::max(0, int(desktop.bottom - desktop.top - h) / 2);
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    placed_ = true;
  }
}

// Runs from WM_DESTROY, while hwnd_ is still a valid window for both calls.
void TForm1::FormDestroy() {
  hotKeys_->FormDestroy();
  SHAppBarMessage(ABM_REMOVE, &AppBarData);
}

// --- settings window buttons ------------------------------------------------------------------

void TForm1::SaveSettingClick() { SaveSettings(*this, SettingsServices(), *hotKeys_); }

void TForm1::CancelSettingClick() { Hide(); }

void TForm1::SavePathEditButtonClick() {
  const std::wstring title = W(texts::kBrowseTitle);
  BROWSEINFOW info = {};
  info.hwndOwner = hwnd_;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_NEWDIALOGSTYLE;
  // The new dialog style needs COM in a single-threaded apartment. S_FALSE, for a thread already
  // initialised, also counts as success and must be balanced; a failure must not be, hence the
  // flag.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
  // Cancelling returns null and leaves the path box as it was. A chosen item without a file-system
  // path also changes nothing, but its id list still has to be freed.
  if (item) {
    char path[MAX_PATH + 1] = {};
    if (SHGetPathFromIDListA(item, path)) SetSavePathText(path);
    CoTaskMemFree(item);
  }
  if (com) CoUninitialize();
}

// --- tray icon and menu -----------------------------------------------------------------------

void TForm1::TrayIconMouse(LPARAM lParam) {
  if (lParam != WM_RBUTTONUP) return;
  POINT at;
  GetCursorPos(&at);
  HMENU menu = CreatePopupMenu();
  // Separators use up an id too, so an item's id stays tied to its index in texts::kTrayMenu.
  // Command and the picture at index 7 depend on that; inserting an item shifts both.
  UINT id = kMenuFirst;
  for (const char* caption : texts::kTrayMenu) {
    if (caption[0] == '-' && caption[1] == '\0')
      AppendMenuW(menu, MF_SEPARATOR, id++, nullptr);
    else
      AppendMenuW(menu, MF_STRING, id++, W(caption).c_str());
  }
  // Loaded on first use and kept for later menus: destroying a menu does not free its item
  // bitmaps, so the destructor does.
  if (!authorPicture_)
    authorPicture_ = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), L"AUTHOR",
                                                     IMAGE_BITMAP, 0, 0,
                                                     LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS));
  MENUITEMINFOW picture = {};
  picture.cbSize = sizeof picture;
  picture.fMask = MIIM_BITMAP;
  picture.hbmpItem = authorPicture_;
  SetMenuItemInfoW(menu, kMenuFirst + 7, FALSE, &picture);

  // Without the foreground window set here and the WM_NULL posted afterwards, the menu may stay
  // open when the user clicks elsewhere.
  SetForegroundWindow(hwnd_);
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and 0 when the menu is
  // dismissed. The menu is destroyed before the command runs, as a command can wait or open a
  // dialog.
  const UINT chosen = UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                          at.x, at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  PostMessageW(hwnd_, WM_NULL, 0, 0);
  if (chosen) Command(chosen);
}

void TForm1::Command(UINT id) {
  switch (id) {
    case kMenuFirst + 0: N1Click(); break;
    case kMenuFirst + 1: ActiveMenuClick(); break;
    case kMenuFirst + 2: N2Click(); break;
    case kMenuFirst + 4: N4Click(); break;
    case kMenuFirst + 6: N5Click(); break;
    case kMenuFirst + 7: AuthorClick(); break;
    case kMenuFirst + 9: N6Click(); break;
    case kSaveSetting: SaveSettingClick(); break;
    case kCancelSetting: CancelSettingClick(); break;
    case kPathButton: SavePathEditButtonClick(); break;
    default: break;
  }
}

// The pause gives the closing tray menu time to leave the screen before it is copied. It blocks
// the message loop meanwhile.
void TForm1::N1Click() {
  Sleep(300);
  CaptureFullScreen();
  system_.TrimWorkingSet();
}

void TForm1::ActiveMenuClick() {
  Sleep(500);
  CaptureActiveWindow();
}

void TForm1::N2Click() {
  Sleep(300);
  CaptureRegion();
  system_.TrimWorkingSet();
}

// An open window is only brought to the front, so edits in progress are not overwritten by a
// reload. A hidden one is filled and placed before it becomes visible.
void TForm1::N4Click() {
  if (!IsWindowVisible(hwnd_)) {
    FormShow();
    ShowWindow(hwnd_, SW_SHOW);
    SetFocus(SavePathEdit);
  }
  SetForegroundWindow(hwnd_);
}

void TForm1::N5Click() {
  MessageBoxW(platform::ApplicationWindow(), platform::Widen(texts::AboutText()).c_str(),
              W(texts::kAboutCaption).c_str(), MB_TOPMOST | MB_ICONINFORMATION);
  system_.TrimWorkingSet();
}

void TForm1::AuthorClick() {
  ShellExecuteA(nullptr, "open", texts::kMakerWebPage, nullptr, nullptr, SW_SHOWNORMAL);
}

// Only ends the message loop; the clean-up follows when the form is destroyed.
void TForm1::N6Click() { PostQuitMessage(0); }

// --- captures and notices ---------------------------------------------------------------------

void TForm1::CaptureFullScreen() { capzelt::CaptureFullScreen(Services()); }

// The capzelt:: prefix is needed: the plain name would find this member, not the free function.
// The app-bar watch's current state is passed along.
void TForm1::CaptureActiveWindow() {
  capzelt::CaptureActiveWindow(Services(), windowInfo_, fullScreenApp_.FullScreenAppActive);
}

void TForm1::CaptureRegion() {
  if (HWND open = TForm2::OpenWindow()) {  // one overlay at a time: bring it to the front
    SetForegroundWindow(open);
    return;
  }
  // The overlay object lasts for this one capture only, so nothing may hold on to it after the
  // call.
  TForm2 overlay(hwnd_);
  capzelt::CaptureRegion(Services(), overlay);
}

// Blocks the caller until the user closes the box, whereas ErrorBalloon does not wait for an
// answer.
void TForm1::Warning(const std::string& text) {
  MessageBoxW(platform::ApplicationWindow(), platform::Widen(text).c_str(),
              W(texts::kNoticeCaption).c_str(), MB_TOPMOST | MB_ICONWARNING | MB_OK);
}

void TForm1::ErrorBalloon(const std::string& text) {
  RzTrayIcon1->ShowBalloonMessage(texts::kNoticeCaption, text, TrayIcon::kError, 10);
}

// --- messages ---------------------------------------------------------------------------------

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The first messages can arrive before WM_NCCREATE has stored the pointer, and the last after
  // WM_DESTROY has cleared it; both go to the default procedure.
  if (msg == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!form) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  platform::RunHandler([&] { result = form->Handle(msg, wParam, lParam); });
  return result;
}

LRESULT TForm1::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HOTKEY:
      // The low word of lParam holds the modifiers and the high word the virtual key, so
      // Ctrl+Alt+A arrives as 0x00410003.
      hotKeys_->hotykey(uint32_t(lParam), *this);
      return 0;
    case kAppBarMessage:
      fullScreenApp_.AppBarCallback(lParam);
      return 0;
    case TrayIcon::kCallbackMessage:
      TrayIconMouse(lParam);
      return 0;
    case WM_COMMAND:
      // Menu and accelerator commands have lParam 0. From controls only clicks pass; notifications
      // such as a changed edit text or list selection are dropped.
      if (HIWORD(wParam) == BN_CLICKED || lParam == 0) Command(LOWORD(wParam));
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(kSaveSetting, DC_HASDEFID);
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      // Read-only edits ask for their colours with this message, as labels do, so the two are
      // picked out by handle. SetBkColor paints behind the text, the brush the rest.
      if (control == FullScreenHotkey || control == ActiveEdit) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_SCROLLBAR));
        return reinterpret_cast<LRESULT>(readOnlyBrush_);
      }
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
    }
    case WM_DPICHANGED: {  // moved to a monitor of another scale
      // The high word is the new dpi and lParam points to the window rectangle the system suggests
      // for it.
      PlaceControls(HIWORD(wParam));
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    // The default handling would destroy the window, and the hot keys and tray icon with it.
    case WM_CLOSE:  // the close button only hides the settings window
      Hide();
      return 0;
    case WM_DESTROY:
      // Order matters: the hot keys and app bar go while the form is still attached, and clearing
      // the pointer last keeps later messages away from it.
      FormDestroy();
      RzTrayIcon1.reset();
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      return 0;
    default:
      // This message number is registered at run time, so it cannot be a case label. It means the
      // taskbar was made anew and has lost its icons. During creation RzTrayIcon1 is still null.
      if (msg == TrayIcon::TaskbarCreatedMessage() && RzTrayIcon1) RzTrayIcon1->Readd();
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace capzelt
