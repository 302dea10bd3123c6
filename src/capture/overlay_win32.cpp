#include "capture/overlay_win32.h"

#include <windowsx.h>
#include <commctrl.h>
#include <imm.h>

#include <utility>
#include <vector>

#include "image/dirty_rects.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt {

namespace {
using Button = RegionOverlay::Button;
}  // namespace

void RegionOverlayWindow::ShowModal(RegionOverlay& overlay, const Rect& area) {
  overlay_ = &overlay;
  area_ = area;
  stepTrail_.clear();
  tipsArea_ = {};
  const HWND before = GetForegroundWindow();
  if (!hwnd()) {
    Create({L"TForm2", nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32515)),  // IDC_CROSS
            nullptr, CS_DBLCLKS},
           WS_EX_TOPMOST | WS_EX_TOOLWINDOW, caption_, WS_POPUP | WS_CLIPCHILDREN, area.left,
           area.top, area.Width(), area.Height(), owner_);
    // The one-key tools must never start an input method's composition: the overlay has no
    // input context; the text's control gets one of its own.
    ImmAssociateContextEx(hwnd(), nullptr, 0);
  } else {
    // Hidden since the last overlay; the monitors may be others now.
    if (!SetWindowPos(hwnd(), HWND_TOPMOST, area.left, area.top, area.Width(), area.Height(),
                      SWP_NOACTIVATE))
      REPORT_FAILURE(L"SetWindowPos", GetLastError());
  }
  overlay.DragSize(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG));
  ShowWindow(hwnd(), SW_SHOW);
  if (!SetForegroundWindow(hwnd())) REPORT_FAILURE(L"SetForegroundWindow", GetLastError());
  UpdateWindow(hwnd());

  // The modal loop: it ends when the overlay closes (a selection or a cancel) or the window goes.
  MSG msg;
  while (!overlay.Closed() && hwnd()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(msg.wParam));  // leave the quit to the main loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  CloseText();
  overlay_ = nullptr;
  if (!hwnd()) return;
  UpdateTips();
  if (GetCapture() == hwnd()) ReleaseCapture();
  // The window the user worked in gets the keys again, whatever lies beneath the overlay (the
  // system would pick the next window in the order, maybe the taskbar, which then comes up over
  // a full-screen program). Given while the overlay is still in front, so that the call is ours
  // to make and no other window is activated for a moment; the overlay still covers the
  // screen while that window comes forward. Our hidden owner, or none: left to the system.
  if (before && before != hwnd() && IsWindowVisible(before) && !SetForegroundWindow(before))
    REPORT_FAILURE(L"SetForegroundWindow", GetLastError());
  // Hidden, not destroyed: the next overlay opens sooner in a window that exists. The pixels it
  // showed belong to the overlay and go with it.
  ShowWindow(hwnd(), SW_HIDE);
  pins_.Raise();
}

// One tool per toolbar button, made anew when the toolbar moves; none once the overlay closes.
void RegionOverlayWindow::UpdateTips() {
  const markup::Editor* editor = overlay_ ? overlay_->Editor() : nullptr;
  const Rect area = editor ? editor->toolbar().area : Rect{};
  if (area == tipsArea_) return;
  // Made with the first toolbar: an overlay that only selects has no top-most window of ours
  // but itself.
  if (!tooltip_)
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               0, 0, 0, 0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tooltip_) return;
  tipsArea_ = area;
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.hwnd = hwnd();
  while (SendMessageW(tooltip_, TTM_ENUMTOOLSW, 0, LPARAM(&info))) {
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, LPARAM(&info));
    info = {};
    info.cbSize = sizeof info;
  }
  if (!editor) return;
  UINT id = 0;
  for (const markup::ToolbarButton& b : editor->toolbar().buttons) {
    if (b.kind != markup::ToolbarButton::Kind::Command || size_t(b.index) >= tips_.size()) continue;
    info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = hwnd();
    info.uId = ++id;
    info.rect = win32::ToRECT(b.area);
    info.lpszText = const_cast<wchar_t*>(tips_[size_t(b.index)].c_str());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, LPARAM(&info));
  }
}

void RegionOverlayWindow::OpenText(Point at) {
  CloseText();
  const markup::Editor* editor = overlay_->Editor();
  const Rect s = editor->selection();
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  metrics.lfMessageFont.lfHeight = -editor->TextHeight();
  metrics.lfMessageFont.lfQuality = ANTIALIASED_QUALITY;
  textFont_.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
  // The text is typed in the colour it will have, on white, or on dark grey where that colour
  // is too light to read on white.
  const uint32_t rgb = markup::kColours[overlay_->EditStyle().colour];
  const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
  textColour_ = RGB(r, g, b);
  textBackground_ = 299 * r + 587 * g + 114 * b > 160000 ? RGB(48, 48, 48) : RGB(255, 255, 255);
  textBrush_.Reset(CreateSolidBrush(textBackground_));
  textRoom_ = {at.x, at.y, s.right, s.bottom};
  text_ = CreateWindowExW(0, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                          at.x, at.y, 1, 1, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!text_) return;
  ImmAssociateContextEx(text_, nullptr, IACE_DEFAULT);
  SendMessageW(text_, WM_SETFONT, WPARAM(textFont_.Get()), FALSE);
  SendMessageW(text_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SetWindowSubclass(text_, TextProc, 0, reinterpret_cast<DWORD_PTR>(this));
  FitText();
  SetFocus(text_);
}

// The control as large as its text and a character more, within the selection: the picture
// beneath stays in view around it.
void RegionOverlayWindow::FitText() {
  const int length = GetWindowTextLengthW(text_);
  std::wstring typed(size_t(length) + 1, L'\0');
  typed.resize(size_t(GetWindowTextW(text_, typed.data(), length + 1)));
  typed += L"W";  // room for the next character; also gives an empty last line its height
  RECT need = {0, 0, 0, 0};
  const win32::MemoryDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ old = SelectObject(dc.Get(), textFont_.Get());
  DrawTextW(dc.Get(), typed.c_str(), int(typed.size()), &need, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc.Get(), old);
  const int w = std::min<int>(need.right + 2, textRoom_.Width());
  const int h = std::min<int>(need.bottom + 2, textRoom_.Height());
  SetWindowPos(text_, nullptr, 0, 0, std::max(w, 1), std::max(h, 1),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Hands the typed text to the overlay as a shape and takes the control away.
void RegionOverlayWindow::CloseText() {
  if (!text_) return;
  const HWND text = text_;
  text_ = nullptr;
  const int length = GetWindowTextLengthW(text);
  std::wstring typed(size_t(length) + 1, L'\0');
  typed.resize(size_t(GetWindowTextW(text, typed.data(), length + 1)));
  // An edit control's lines end in CR LF; a shape's in LF.
  std::wstring lines;
  for (wchar_t c : typed)
    if (c != L'\r') lines += c;
  DestroyWindow(text);
  if (hwnd()) SetFocus(hwnd());
  if (overlay_) overlay_->FinishText(win32::Utf8FromWide(lines));
}

LRESULT CALLBACK RegionOverlayWindow::TextProc(HWND text, UINT msg, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR, DWORD_PTR self) {
  if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    // Esc ends the text and keeps it; a second Esc, on the overlay, cancels.
    PostMessageW(GetParent(text), WM_APP, 0, 0);
    return 0;
  }
  if (msg == WM_CHAR && wParam == 27) return 0;  // no beep
  if (msg == WM_CHAR || msg == WM_IME_CHAR || msg == WM_PASTE || msg == WM_CLEAR || msg == WM_CUT ||
      msg == EM_UNDO || msg == WM_UNDO || msg == EM_REPLACESEL || msg == WM_KEYDOWN) {
    const LRESULT result = DefSubclassProc(text, msg, wParam, lParam);
    reinterpret_cast<RegionOverlayWindow*>(self)->FitText();
    return result;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(text, TextProc, 0);
  return DefSubclassProc(text, msg, wParam, lParam);
}

void RegionOverlayWindow::Repaint() {
  for (const Rect& r : overlay_->TakeDirtyRects()) {
    const RECT dirty = win32::ToRECT(r);
    InvalidateRect(hwnd(), &dirty, FALSE);
  }
}

void RegionOverlayWindow::Paint() { PaintOverlay(hwnd(), *overlay_); }

int PaintOverlay(HWND window, const RegionOverlay& overlay) {
  // Paint each rectangle of the update region on its own: a cross-hair move changes two thin
  // lines, whose bounding box would be the whole screen. The region cuts what was invalidated
  // into bands of rows (a rectangle beside the toolbar splits the toolbar in three): merged
  // again, they take fewer calls.
  std::vector<Rect> rects;
  {
    const win32::Region update(CreateRectRgn(0, 0, 0, 0));
    GetUpdateRgn(window, update.Get(), FALSE);
    std::vector<char> data(GetRegionData(update.Get(), 0, nullptr));
    if (!data.empty() &&
        GetRegionData(update.Get(), DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data()))) {
      const auto* region = reinterpret_cast<const RGNDATA*>(data.data());
      const RECT* r = reinterpret_cast<const RECT*>(region->Buffer);
      for (DWORD i = 0; i < region->rdh.nCount; ++i) rects.push_back(win32::FromRECT(r[i]));
    }
  }

  const win32::Paint paint(window);
  if (rects.empty()) rects.push_back(win32::FromRECT(paint.area()));
  const Bitmap& display = overlay.Display();
  int painted = 0;
  for (const Rect& area : MergeDirty(rects)) {
    const Rect r = area.Intersect({0, 0, display.width, display.height});
    if (r.Empty()) continue;
    ++painted;
    // The rows top..bottom as a top-down picture of their own.
    const BITMAPINFO info = win32::TopDown32(display.width, r.Height());
    if (!SetDIBitsToDevice(paint.dc(), r.left, r.top, DWORD(r.Width()), DWORD(r.Height()),
                           r.left, 0, 0, UINT(r.Height()), display.Row(r.top), &info,
                           DIB_RGB_COLORS))
      REPORT_FAILURE(L"SetDIBitsToDevice", GetLastError());
  }
  // The magnifier and the readout over it, whole: the paint's clipping keeps them to what
  // needs painting.
  for (const RegionOverlay::Layer& layer : overlay.Layers()) {
    const Bitmap& picture = *layer.picture;
    const BITMAPINFO info = win32::TopDown32(picture.width, picture.height);
    if (!SetDIBitsToDevice(paint.dc(), layer.area.left, layer.area.top, DWORD(picture.width),
                           DWORD(picture.height), 0, 0, 0, UINT(picture.height),
                           picture.pixels.data(), &info, DIB_RGB_COLORS))
      REPORT_FAILURE(L"SetDIBitsToDevice", GetLastError());
  }
  return painted;
}

// An arrow key moves the system's pointer, and the overlay follows at once: whether and when
// the move brings a WM_MOUSEMOVE is the system's affair.
void RegionOverlayWindow::StepPointer(WPARAM key) {
  POINT at;
  if (!GetCursorPos(&at) || !ScreenToClient(hwnd(), &at)) return;
  int x = at.x, y = at.y;
  const Point before = overlay_->PointerKnown() ? overlay_->Pointer() : Point{x, y};
  if (!overlay_->ArrowKey(int(key), GetKeyState(VK_SHIFT) < 0, x, y)) return;
  stepTrail_.push_back(before);
  POINT to{x, y};
  ClientToScreen(hwnd(), &to);
  SetCursorPos(to.x, to.y);
}

bool RegionOverlayWindow::StepEcho(int x, int y) const {
  if (stepTrail_.empty()) return false;
  const Point now = overlay_->Pointer();
  if (now.x == x && now.y == y) return true;
  for (const Point& p : stepTrail_)
    if (p.x == x && p.y == y) return true;
  return false;
}

void RegionOverlayWindow::MouseMessage(UINT msg, WPARAM wParam, int x, int y) {
  overlay_->Modifiers((wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      // While editing, a double click inside the selection saves; anything else it does is a
      // second press.
      if (overlay_->state() == RegionOverlay::State::Editing &&
          overlay_->DoubleClick(x, y) != RegionOverlay::State::Editing)
        break;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetCapture(hwnd());  // moves outside the window still count during the drag
      overlay_->MouseDown(msg == WM_MBUTTONDOWN ? Button::Middle : Button::Left, x, y);
      break;
    case WM_RBUTTONDOWN:
      overlay_->MouseDown(Button::Right, x, y);
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      if (GetCapture() == hwnd() && msg != WM_RBUTTONUP) ReleaseCapture();
      overlay_->MouseUp(msg == WM_RBUTTONUP   ? Button::Right
                        : msg == WM_MBUTTONUP ? Button::Middle
                                              : Button::Left,
                        x, y);
      break;
    case WM_MOUSEMOVE:
      if (StepEcho(x, y)) break;
      stepTrail_.clear();
      overlay_->MouseMove(x, y);
      break;
  }
}

LRESULT RegionOverlayWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!overlay_) return Window::OnMessage(msg, wParam, lParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const bool editing = overlay_->state() == RegionOverlay::State::Editing;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A press outside the text ends it, and then counts as itself.
      if (text_) {
        CloseText();
        if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
      }
      MouseMessage(msg, wParam, x, y);
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      MouseMessage(msg, wParam, x, y);
      break;
    case WM_MOUSEWHEEL:
      overlay_->Wheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA,
                      (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
      break;
    case WM_CTLCOLOREDIT:
      SetTextColor(HDC(wParam), textColour_);
      SetBkColor(HDC(wParam), textBackground_);
      return LRESULT(textBrush_.Get());
    case WM_APP:  // Esc in the text's control
      CloseText();
      break;
    case WM_CHAR:
      // C takes the colour under the pointer, which the overlay may not have seen move yet.
      if ((wParam == 'c' || wParam == 'C') && !overlay_->PointerKnown()) {
        POINT at;
        if (GetCursorPos(&at) && ScreenToClient(hwnd(), &at)) overlay_->MouseMove(at.x, at.y);
      }
      overlay_->KeyPress(int(wParam));
      break;
    case WM_KEYDOWN:
      // With a button held the arrows step the pointer, as before a selection is kept.
      if (editing && !(wParam >= VK_LEFT && wParam <= VK_DOWN &&
                       (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0)))
        overlay_->EditKey(int(wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
      else
        StepPointer(wParam);
      break;
    case WM_SETCURSOR:
      if (editing && LOWORD(lParam) == HTCLIENT) {
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(hwnd(), &at);
        // IDC_ARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_CROSS:
        // in the order of markup::Cursor.
        static const WORD kCursors[] = {32512, 32642, 32643, 32644, 32645, 32646, 32515};
        const int cursor = int(overlay_->Editor()->CursorAt({at.x, at.y}));
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(kCursors[cursor])));
        return TRUE;
      }
      return Window::OnMessage(msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_DPICHANGED:
      // The window spans monitors of any scale in physical pixels: the rectangle Windows
      // suggests for the new scale would shift the picture under the pointer.
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // Nothing moves or resizes the open overlay: its pixels are the screen's where they lie.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      pos->x = area_.left, pos->y = area_.top, pos->cx = area_.Width(), pos->cy = area_.Height();
      pos->flags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    }
    case WM_DISPLAYCHANGE:
      // A monitor came, went or moved: the frozen picture no longer matches the screen.
      overlay_->Cancel();
      break;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
  if (const std::optional<Point> at = overlay_->TakeTextRequest()) OpenText(*at);
  UpdateTips();
  Repaint();
  return 0;
}

}  // namespace capzelt
