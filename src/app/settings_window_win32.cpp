/*
 * Builds the settings dialog as a plain window from a table of child controls and gives the host
 * typed access to what they hold. CreateControls fills the handle members and layout_;
 * PlaceControls turns layout_ into real positions and a font, at creation and again on
 * WM_DPICHANGED. Open has the host write the controls through LoadSettings before the window
 * shows, and OK has it read them back through StoreSettings; until then edits live in the controls
 * alone. Messages without a case in OnMessage go to the host first, then to Window::OnMessage.
 */
#include "app/settings_window_win32.h"

#include <commctrl.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "app/texts.h"
#include "image/geometry.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt {

using win32::WideFromUtf8;

namespace {

// The ids count on from kCancel, so kSavePathEdit is 1003 and kDelayComboBox 1017. Esc arrives as
// IDCANCEL, matches no case in OnMessage and does nothing.
enum : UINT {
  kOk = IDOK,
  kCancel = 1002,  // not IDCANCEL, which Esc would press
  kSavePathEdit,
  kPathButton,
  kFormatComboBox,
  kNameComboBox,
  kCopyToClipboardCheck,
  kRectCaptureHotKey,
  kStartAtLogin,
  kMonitorsComboBox,
  kNotifySavedCheck,
  kMagnifierCheck,
  kEditCheck,
  kPickWindowCheck,
  kLastRegionHotKey,
  kCursorCheck,
  kDelayComboBox,
};

// CreateControls hands these two styles to AdjustWindowRectExForDpi as well. A style that changes
// the frame has to be added here, or the client area comes out the wrong size.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
constexpr int kClientWidth = 300, kClientHeight = 474;  // at 96 dpi: fits 800 pixels at 150 %

enum class Kind { Group, Label, Edit, ReadOnlyEdit, DropDown, CheckBox, HotKey, Button, OkButton };

struct ClassAndStyle {
  const wchar_t* cls;
  DWORD style, exStyle;
};

// The styles that differ by kind; make() adds WS_CHILD and WS_VISIBLE to each. The drop-downs must
// stay without CBS_SORT, because the getters return list indexes that have to match the order of
// the text arrays.
ClassAndStyle ClassOf(Kind kind) {
  switch (kind) {
    case Kind::Group: return {L"BUTTON", BS_GROUPBOX, 0};
    case Kind::Label: return {L"STATIC", 0, 0};
    case Kind::Edit: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::ReadOnlyEdit: return {L"EDIT", WS_TABSTOP | ES_READONLY, WS_EX_CLIENTEDGE};
    case Kind::DropDown: return {L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case Kind::CheckBox: return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case Kind::HotKey: return {HOTKEY_CLASSW, WS_TABSTOP, WS_EX_CLIENTEDGE};
    case Kind::Button: return {L"BUTTON", WS_TABSTOP, 0};
    case Kind::OkButton: return {L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 0};
  }
  return {L"STATIC", 0, 0};
}

// A view of a static array of UTF-8 texts, not a copy. The default, with a count of 0, adds
// nothing to the control.
struct Items {
  const char* const* first = nullptr;
  size_t count = 0;
};
template <size_t N>
constexpr Items ItemsOf(const char* const (&list)[N]) {
  return {list, N};
}

// The group boxes' top left corners; what they hold is placed from there.
constexpr int kKeysX = 5, kKeysY = 4, kSaveX = 5, kSaveY = 146, kRegionX = 5, kRegionY = 360;
// The rows below the first two groups, and the buttons.
constexpr int kBelowY = 289, kButtonsY = 442;
// The path box and its "..." button share the width of the other boxes.
constexpr int kFieldWidth = 177, kPathButtonWidth = 21, kPathBoxWidth = kFieldWidth - kPathButtonWidth;

}  // namespace

SettingsWindow::SettingsWindow(HWND owner, Host& host) : host_(host) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  Create({L"TForm1", LoadIconW(instance, L"MAINICON"), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),
          GetSysColorBrush(COLOR_BTNFACE)},
         kExStyle | WS_EX_CONTROLPARENT, WideFromUtf8(texts::kSettingsCaption), kStyle, 0, 0,
         kClientWidth, kClientHeight, owner);
  // Only after Create, as the children need hwnd() for their parent and its dpi for their size.
  CreateControls();
}

// --- the controls -----------------------------------------------------------------------------

void SettingsWindow::CreateControls() {
  // Created in this order, which gives the Tab key its order among the controls that take the
  // focus (labels and group boxes take none): the path box, the two lists, the clipboard box, the
  // full-screen box, the region shortcuts before the window box, the boxes below the first two
  // groups, those of the region group, OK and Cancel. A drop-down's height is that of its open
  // list.
  const struct {
    Kind kind;
    const char* text;
    int x, y, w, h;  // in the client area at 96 dpi
    UINT id;
    // The member that receives the control's HWND; null for a control that is not reached through
    // a member, such as a label, or OK, which is known by its id.
    HWND SettingsWindow::*handle;
    Items items;
  } kControls[] = {
      {Kind::Group, texts::kSaveBox, kSaveX, kSaveY, 289, 135, 0, nullptr, {}},
      {Kind::Label, texts::kPathLabel, kSaveX + 8, kSaveY + 26, 60, 13, 0, nullptr, {}},
      {Kind::Edit, "", kSaveX + 80, kSaveY + 22, kPathBoxWidth, 21, kSavePathEdit,
       &SettingsWindow::savePath_, {}},
      {Kind::Label, texts::kFormatLabel, kSaveX + 8, kSaveY + 58, 60, 13, 0, nullptr, {}},
      {Kind::DropDown, "", kSaveX + 80, kSaveY + 54, 177, 120, kFormatComboBox,
       &SettingsWindow::format_, ItemsOf(texts::kFormats)},
      {Kind::Label, texts::kNameLabel, kSaveX + 8, kSaveY + 90, 60, 13, 0, nullptr, {}},
      {Kind::DropDown, "", kSaveX + 80, kSaveY + 86, 177, 120, kNameComboBox,
       &SettingsWindow::nameStyle_, ItemsOf(texts::kNameStyles)},
      {Kind::CheckBox, texts::kCopyToClipboard, kSaveX + 80, kSaveY + 112, 177, 16,
       kCopyToClipboardCheck, &SettingsWindow::copyToClipboard_, {}},
      {Kind::Group, texts::kHotKeyBox, kKeysX, kKeysY, 289, 138, 0, nullptr, {}},
      {Kind::Label, texts::kFullScreenLabel, kKeysX + 8, kKeysY + 24, 60, 13, 0, nullptr, {}},
      {Kind::ReadOnlyEdit, texts::kFullScreenKey, kKeysX + 80, kKeysY + 20, 177, 21, 0,
       &SettingsWindow::fullScreenKey_, {}},
      {Kind::Label, texts::kRectLabel, kKeysX + 8, kKeysY + 84, 60, 13, 0, nullptr, {}},
      {Kind::HotKey, "", kKeysX + 80, kKeysY + 81, 177, 19, kRectCaptureHotKey,
       &SettingsWindow::regionKey_, {}},
      {Kind::Label, texts::kLastRegionLabel, kKeysX + 8, kKeysY + 114, 70, 13, 0, nullptr, {}},
      {Kind::HotKey, "", kKeysX + 80, kKeysY + 111, 177, 19, kLastRegionHotKey,
       &SettingsWindow::lastRegionKey_, {}},
      {Kind::Label, texts::kActiveLabel, kKeysX + 8, kKeysY + 54, 60, 13, 0, nullptr, {}},
      {Kind::ReadOnlyEdit, texts::kActiveKey, kKeysX + 80, kKeysY + 50, 177, 21, 0,
       &SettingsWindow::activeWindowKey_, {}},
      // Below both groups, the check boxes in line with the groups' labels.
      {Kind::CheckBox, texts::kStartAtLogin, kKeysX + 8, kBelowY, 200, 17, kStartAtLogin,
       &SettingsWindow::startAtLogin_, {}},
      {Kind::Label, texts::kMonitorsLabel, kKeysX + 8, kBelowY + 26, 60, 13, 0, nullptr, {}},
      {Kind::DropDown, "", kKeysX + 80, kBelowY + 22, 177, 120, kMonitorsComboBox,
       &SettingsWindow::monitors_, ItemsOf(texts::kMonitorChoices)},
      {Kind::CheckBox, texts::kNotifySaved, kKeysX + 8, kBelowY + 48, 130, 17, kNotifySavedCheck,
       &SettingsWindow::notifySaved_, {}},
      {Kind::CheckBox, texts::kCursor, kKeysX + 144, kBelowY + 48, 140, 17, kCursorCheck,
       &SettingsWindow::cursor_, {}},
      {Kind::Group, texts::kRegionBox, kRegionX, kRegionY, 289, 74, 0, nullptr, {}},
      {Kind::CheckBox, texts::kMagnifier, kRegionX + 8, kRegionY + 17, 164, 17, kMagnifierCheck,
       &SettingsWindow::magnifier_, {}},
      {Kind::CheckBox, texts::kEdit, kRegionX + 8, kRegionY + 36, 164, 17, kEditCheck,
       &SettingsWindow::edit_, {}},
      {Kind::CheckBox, texts::kPickWindow, kRegionX + 8, kRegionY + 55, 164, 17, kPickWindowCheck,
       &SettingsWindow::pickWindow_, {}},
      // The delay beside the check boxes, in the group's right part.
      {Kind::Label, texts::kDelayLabel, kRegionX + 178, kRegionY + 18, 100, 13, 0, nullptr, {}},
      {Kind::DropDown, "", kRegionX + 178, kRegionY + 35, 100, 120, kDelayComboBox,
       &SettingsWindow::delay_, {}},
      {Kind::OkButton, texts::kOk, 16, kButtonsY, 75, 25, kOk, nullptr, {}},
      {Kind::Button, texts::kCancel, 208, kButtonsY, 75, 25, kCancel, nullptr, {}},
  };

  const UINT dpi = GetDpiForWindow(hwnd());
  // The client area in real pixels: at 150 % (144 dpi) 300 x 474 becomes 450 x 711. The next call
  // grows it by caption and frame, which makes left and top negative, so the outer size is taken
  // from differences.
  RECT outer = {0, 0, Scaled(kClientWidth, int(dpi)), Scaled(kClientHeight, int(dpi))};
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, kExStyle, dpi);
  if (!SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
    REPORT_FAILURE(L"SetWindowPos", GetLastError());

  // Kept for the window's whole life: WM_CTLCOLORSTATIC returns it again and again, and Windows
  // does not free a brush it gets that way.
  readOnlyBrush_.Reset(CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR)));
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Creates a control with no size and notes its place at 96 dpi in layout_. A control made
  // without this lambda would be missed by PlaceControls and get neither position nor font. For a
  // child window the HMENU argument carries the id.
  auto make = [&](const ClassAndStyle& c, const std::wstring& text, int x, int y, int w, int h,
                  UINT id) {
    HWND control = CreateWindowExW(c.exStyle, c.cls, text.c_str(), WS_CHILD | WS_VISIBLE | c.style,
                                   0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(UINT_PTR(id)),
                                   instance, nullptr);
    layout_.push_back({control, x, y, w, h});
    return control;
  };
  for (const auto& c : kControls) {
    const HWND control = make(ClassOf(c.kind), WideFromUtf8(c.text), c.x, c.y, c.w, c.h, c.id);
    if (c.handle) this->*c.handle = control;
    // Added in array order, so entry i of the text array is index i in the list.
    for (size_t i = 0; i < c.items.count; ++i)
      SendMessageW(control, CB_ADDSTRING, 0, LPARAM(WideFromUtf8(c.items.first[i]).c_str()));
  }
  // A bare key or Shift+key becomes Ctrl+Alt+key.
  for (HWND box : {regionKey_, lastRegionKey_})
    SendMessageW(box, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
                 MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
  // The path box's button, at the box's right end, out of the tab order (F4 presses it).
  make({L"BUTTON", 0, 0}, L"...", kSaveX + 80 + kPathBoxWidth, kSaveY + 22, kPathButtonWidth, 21,
       kPathButton);
  // The loop above must have set savePath_ by now. `this` travels as the reference data and comes
  // back as PathEditProc's last argument.
  if (!SetWindowSubclass(savePath_, PathEditProc, 1, DWORD_PTR(this)))
    REPORT_FAILURE(L"SetWindowSubclass", GetLastError());
  // Last, when layout_ holds every control, the \"...\" button included.
  PlaceControls(dpi);
}

// Places the controls and sets their font for a monitor of `dpi`; the layout is made at 96 dpi.
void SettingsWindow::PlaceControls(UINT dpi) {
  auto scale = [dpi](int v) { return Scaled(v, int(dpi)); };
  // A negative height asks for the height of the characters without the internal leading; at 192
  // dpi it is -22.
  win32::Font font(CreateFontW(-scale(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
  // layout_ itself stays at 96 dpi, so moving between monitors any number of times adds up no
  // rounding errors.
  for (const Placed& p : layout_) {
    if (!SetWindowPos(p.control, nullptr, scale(p.x), scale(p.y), scale(p.w), scale(p.h),
                      SWP_NOZORDER | SWP_NOACTIVATE))
      REPORT_FAILURE(L"SetWindowPos", GetLastError());
    SendMessageW(p.control, WM_SETFONT, WPARAM(font.Get()), TRUE);
  }
  font_ = std::move(font);  // the old font only now, when no control uses it any more
}

LRESULT CALLBACK SettingsWindow::PathEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR window) {
  // F4 is swallowed here and does not reach the edit box. Alt+F4 comes as WM_SYSKEYDOWN and so
  // still closes the window.
  if (msg == WM_KEYDOWN && wParam == VK_F4) {
    win32::Guarded([&] { reinterpret_cast<SettingsWindow*>(window)->BrowseForFolder(); });
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

namespace {
bool Checked(HWND box) { return Button_GetCheck(box) == BST_CHECKED; }
void Check(HWND box, bool on) { Button_SetCheck(box, on ? BST_CHECKED : BST_UNCHECKED); }
}  // namespace

TShortCut SettingsWindow::RectCaptureHotKey() {
  // The control returns the virtual key in the low byte and the HOTKEYF_ flags in the high byte:
  // Ctrl+Alt+X is 0x0658, and an empty box gives 0. The cast drops the bits above these 16.
  return ShortCutFromHotKeyValue(uint16_t(SendMessageW(regionKey_, HKM_GETHOTKEY, 0, 0)));
}
void SettingsWindow::SetRectCaptureHotKey(TShortCut code) {
  SendMessageW(regionKey_, HKM_SETHOTKEY, HotKeyValueFromShortCut(code), 0);
}
std::wstring SettingsWindow::SavePathText() {
  // One more than the length, as GetWindowTextW counts the terminating null in the buffer size. It
  // returns the characters copied without the null, so for 4 characters the string goes from 5
  // back to 4.
  std::wstring text(size_t(GetWindowTextLengthW(savePath_)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(savePath_, text.data(), int(text.size()))));
  return text;
}
void SettingsWindow::SetSavePathText(const std::wstring& text) {
  SetWindowTextW(savePath_, text.c_str());
}
// -1 when nothing is selected, as for the other index getters; the caller has to allow for it.
int SettingsWindow::FormatIndex() { return ComboBox_GetCurSel(format_); }
// An index outside the list clears the selection, and the getter then returns -1.
void SettingsWindow::SetFormatIndex(int index) { ComboBox_SetCurSel(format_, index); }
int SettingsWindow::NameIndex() { return ComboBox_GetCurSel(nameStyle_); }
void SettingsWindow::SetNameIndex(int index) { ComboBox_SetCurSel(nameStyle_, index); }
bool SettingsWindow::CopyToClipboardChecked() { return Checked(copyToClipboard_); }
void SettingsWindow::SetCopyToClipboardChecked(bool on) { Check(copyToClipboard_, on); }
bool SettingsWindow::StartAtLogin() { return Checked(startAtLogin_); }
void SettingsWindow::SetStartAtLogin(bool on) { Check(startAtLogin_, on); }
int SettingsWindow::MonitorsIndex() { return ComboBox_GetCurSel(monitors_); }
void SettingsWindow::SetMonitorsIndex(int index) { ComboBox_SetCurSel(monitors_, index); }
bool SettingsWindow::NotifySavedChecked() { return Checked(notifySaved_); }
void SettingsWindow::SetNotifySavedChecked(bool on) { Check(notifySaved_, on); }
bool SettingsWindow::MagnifierChecked() { return Checked(magnifier_); }
void SettingsWindow::SetMagnifierChecked(bool on) { Check(magnifier_, on); }
bool SettingsWindow::EditChecked() { return Checked(edit_); }
void SettingsWindow::SetEditChecked(bool on) { Check(edit_, on); }
bool SettingsWindow::PickWindowChecked() { return Checked(pickWindow_); }
void SettingsWindow::SetPickWindowChecked(bool on) { Check(pickWindow_, on); }
TShortCut SettingsWindow::LastRegionHotKey() {
  return ShortCutFromHotKeyValue(uint16_t(SendMessageW(lastRegionKey_, HKM_GETHOTKEY, 0, 0)));
}
void SettingsWindow::SetLastRegionHotKey(TShortCut code) {
  SendMessageW(lastRegionKey_, HKM_SETHOTKEY, HotKeyValueFromShortCut(code), 0);
}
bool SettingsWindow::CursorChecked() { return Checked(cursor_); }
void SettingsWindow::SetCursorChecked(bool on) { Check(cursor_, on); }
void SettingsWindow::SetDelayChoices(const std::vector<int>& seconds, int selected) {
  ComboBox_ResetContent(delay_);
  // Kept in step with the drop-down's items, since DelayChoice looks the selected index up here.
  delayChoices_ = seconds;
  for (int s : seconds)
    SendMessageW(delay_, CB_ADDSTRING, 0, LPARAM(WideFromUtf8(texts::SecondsText(s)).c_str()));
  // With the choices 0, 3 and 5, a `selected` of 3 gives index 1, while 4 is not found and leaves
  // nothing selected.
  const auto at = std::find(seconds.begin(), seconds.end(), selected);
  ComboBox_SetCurSel(delay_, at == seconds.end() ? -1 : int(at - seconds.begin()));
}
int SettingsWindow::DelayChoice() {
  const int i = ComboBox_GetCurSel(delay_);
  // No selection counts as 0, the value that SecondsText shows as no delay.
  return i >= 0 && size_t(i) < delayChoices_.size() ? delayChoices_[size_t(i)] : 0;
}
// The controls keep their contents, but edits not stored are lost at the next Open, which loads
// the settings afresh.
void SettingsWindow::Hide() { ShowWindow(hwnd(), SW_HIDE); }

// --- opening, the buttons ---------------------------------------------------------------------

void SettingsWindow::Open() {
  // A window already open is not loaded again, which would overwrite edits in progress; it is only
  // brought to the front.
  if (!IsWindowVisible(hwnd())) {
    host_.LoadSettings(*this);
    if (!placed_) {  // centred on the desktop the first time
      RECT desktop, window;
      GetWindowRect(GetDesktopWindow(), &desktop);
      GetWindowRect(hwnd(), &window);
      const int w = window.right - window.left, h = window.bottom - window.top;
      // On a desktop 1920 wide a window of 460 gets left = 730. The lower limit of 0 keeps the top
      // left corner on the screen when the window is larger than the desktop.
      const int left = std::max(0, int(desktop.right - desktop.left - w) / 2);
      const int top = std::max(0, int(desktop.bottom - desktop.top - h) / 2);
      if (!SetWindowPos(hwnd(), nullptr, left, top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
        REPORT_FAILURE(L"SetWindowPos", GetLastError());
      placed_ = true;
    }
    ShowWindow(hwnd(), SW_SHOW);
    SetFocus(savePath_);
  }
  // Windows may refuse this, for instance while the user works in another program. The window is
  // then open but not in front.
  if (!SetForegroundWindow(hwnd())) REPORT_FAILED_CALL(L"SetForegroundWindow");
}

void SettingsWindow::BrowseForFolder() {
  const std::wstring title = WideFromUtf8(texts::kBrowseTitle);
  BROWSEINFOW info = {};
  info.hwndOwner = hwnd();
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_NEWDIALOGSTYLE;
  // The new dialog style needs COM initialised on this thread. Declared before `item`, this object
  // is also destroyed after it.
  const win32::ComApartment com;
  const win32::ItemIdList item(SHBrowseForFolderW(&info));
  // Null when the user cancels; the path box then keeps its text, as it does when the chosen item
  // yields no path.
  if (!item) return;
  if (const std::optional<std::wstring> path = win32::PathFromItemIdList(item.Get()))
    SetSavePathText(*path);
}

LRESULT SettingsWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // Drops what edit boxes and drop-downs report, such as EN_CHANGE. BN_CLICKED is 0, and
      // lParam is 0 when no control sent the command. WM_COMMAND ends in this case whatever its
      // id, so the host does not get to see it.
      if (HIWORD(wParam) != BN_CLICKED && lParam != 0) return 0;
      switch (LOWORD(wParam)) {
        // The window is not hidden here; the host can do that through SettingsControls::Hide.
        case kOk: host_.StoreSettings(*this); break;
        case kCancel: Hide(); break;
        case kPathButton: BrowseForFolder(); break;
        default: break;
      }
      return 0;
    // IsDialogMessageW asks this to learn which button Enter presses. A real dialog would answer
    // by itself, but this is an ordinary window.
    case DM_GETDEFID:
      return MAKELRESULT(kOk, DC_HASDEFID);
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      // Read-only edit boxes ask for their colours with this message, as labels do. The background
      // colour set for the text must match the returned brush, or the text would stand in a strip
      // of another colour.
      if (control == fullScreenKey_ || control == activeWindowKey_) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_SCROLLBAR));
        return reinterpret_cast<LRESULT>(readOnlyBrush_.Get());
      }
      break;
    }
    case WM_DPICHANGED: {
      PlaceControls(HIWORD(wParam));
      // The rectangle Windows suggests for the new scale, used as it is so that the window stays
      // in place under the mouse while it is dragged between monitors.
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      if (!SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                        SWP_NOZORDER | SWP_NOACTIVATE))
        REPORT_FAILURE(L"SetWindowPos", GetLastError());
      // The host is only told of the change; its answer is dropped because the window has dealt
      // with the message.
      LRESULT ignored;
      host_.OnMessage(msg, wParam, lParam, ignored);  // the scale may be the taskbar's too
      return 0;
    }
    case WM_CLOSE:
      // Passed on to DefWindowProc, the message would destroy the window, and the hot keys and
      // tray icon registered for it would go too.
      Hide();
      return 0;
    default: {
      LRESULT result = 0;
      // `result` counts only when the host returns true; otherwise the message takes the default
      // way below.
      if (host_.OnMessage(msg, wParam, lParam, result)) return result;
      break;
    }
  }
  return Window::OnMessage(msg, wParam, lParam);
}

}  // namespace capzelt
