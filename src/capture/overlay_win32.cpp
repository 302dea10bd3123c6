#include "capture/overlay_win32.h"

#include <windowsx.h>
#include <imm.h>

#include <utility>
#include <vector>

#include "capture/overlay_paint_win32.h"
#include "platform/input.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/modal_win32.h"

namespace capzelt {

namespace {
using Button = RegionOverlay::Button;
}  // namespace

void RegionOverlayWindow::ShowModal(RegionOverlay& overlay, const Rect& area) {
  // The overlay is ours only while this runs, whichever way it ends (a window not made, a text
  // that cannot be kept): Cancel must never reach it afterwards.
  struct Open {
    RegionOverlay*& overlay;
    ~Open() { overlay = nullptr; }
  } open{overlay_ = &overlay};
  area_ = area;
  stepTrail_.clear();
  Place(area);
  overlay.DragSize(platform::DragSizeAt);
  {
    win32::InFront front(hwnd());
    win32::RunModalLoop(hwnd(), [&overlay] { return overlay.Closed(); });
    CloseText();
    overlay_ = nullptr;
    if (!hwnd()) return;
    tooltips_.Show(hwnd(), {});
    if (GetCapture() == hwnd()) ReleaseCapture();
    front.HandBack();  // while the overlay still covers the screen
  }
  // Hidden, not destroyed: the next overlay opens sooner in a window that exists. The pixels it
  // showed belong to the overlay and go with it.
  ShowWindow(hwnd(), SW_HIDE);
  pins_.Raise();
}

void RegionOverlayWindow::Place(const Rect& area) {
  if (!hwnd()) {
    Create({L"TForm2", nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32515)),  // IDC_CROSS
            nullptr, CS_DBLCLKS},
           WS_EX_TOPMOST | WS_EX_TOOLWINDOW, caption_, WS_POPUP | WS_CLIPCHILDREN, area.left,
           area.top, area.Width(), area.Height(), owner_);
    // The one-key tools must never start an input method's composition: the overlay has no
    // input context; the text box gets one of its own.
    ImmAssociateContextEx(hwnd(), nullptr, 0);
  } else if (!SetWindowPos(hwnd(), HWND_TOPMOST, area.left, area.top, area.Width(),
                           area.Height(), SWP_NOACTIVATE)) {
    // Hidden since the last overlay; the monitors may be others now.
    REPORT_FAILURE(L"SetWindowPos", GetLastError());
  }
}

void RegionOverlayWindow::CloseText() {
  if (!text_.IsOpen()) return;
  const std::string typed = text_.Close();
  if (overlay_) overlay_->FinishText(typed);
}

void RegionOverlayWindow::AfterEvent() {
  if (const std::optional<TextRequest> r = overlay_->TakeTextRequest())
    text_.Open(hwnd(), r->at, r->room, r->height, r->colour);
  std::vector<win32::Tooltips::Tip> tips;
  for (const markup::ToolbarButton& b : overlay_->ToolbarButtons())
    if (b.kind == markup::ToolbarButton::Kind::Command && size_t(b.index) < tips_.size())
      tips.push_back({b.area, tips_[size_t(b.index)].c_str()});
  tooltips_.Show(hwnd(), tips);
  for (const Rect& r : overlay_->TakeDirtyRects()) {
    const RECT dirty = win32::ToRECT(r);
    InvalidateRect(hwnd(), &dirty, FALSE);
  }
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
      SetCapture(hwnd());
      overlay_->DoubleClick(x, y);
      break;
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
      overlay_->MouseUp(msg == WM_RBUTTONUP   ? Button::Right
                        : msg == WM_MBUTTONUP ? Button::Middle
                                              : Button::Left,
                        x, y);
      // After the release: giving the capture up is then no loss of it.
      if (GetCapture() == hwnd() && msg != WM_RBUTTONUP) ReleaseCapture();
      break;
    case WM_MOUSEMOVE:
      if (StepEcho(x, y)) break;
      stepTrail_.clear();
      overlay_->MouseMove(x, y);
      break;
  }
}

void RegionOverlayWindow::SetCursorAt() {
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(hwnd(), &at);
  // IDC_ARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_CROSS: in the
  // order of markup::Cursor.
  static const WORD kCursors[] = {32512, 32642, 32643, 32644, 32645, 32646, 32515};
  const int cursor = int(overlay_->CursorAt({at.x, at.y}));
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(kCursors[cursor])));
}

LRESULT RegionOverlayWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!overlay_) return Window::OnMessage(msg, wParam, lParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A press outside the text ends it, and then counts as itself.
      if (text_.IsOpen()) {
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
      overlay_->Wheel(GET_WHEEL_DELTA_WPARAM(wParam), (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
      break;
    case WM_CTLCOLOREDIT:
      return text_.Colours(HDC(wParam));
    case WM_COMMAND:
      text_.OnCommand(wParam, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse in the middle of a gesture: it ends there.
      if (HWND(lParam) != hwnd()) overlay_->CaptureLost();
      break;
    case WM_CLOSE:
      // Alt+F4 or a polite close from outside: a cancel, as Esc is, also while a text is typed;
      // the window stays for the next overlay.
      overlay_->Cancel();
      break;
    case win32::TextBox::kEscaped:
      CloseText();
      break;
    case WM_KEYDOWN:
      if (platform::IsArrowKey(int(wParam)) &&
          overlay_->ArrowStepsPointer(GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0)) {
        StepPointer(wParam);
        break;
      }
      // C takes the colour under the pointer, which the overlay may not have seen move yet.
      if (!overlay_->PointerKnown()) {
        POINT at;
        if (GetCursorPos(&at) && ScreenToClient(hwnd(), &at)) overlay_->MouseMove(at.x, at.y);
      }
      overlay_->Key(int(wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                    (lParam & (1 << 30)) != 0);  // bit 30: the key was down already
      break;
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) return Window::OnMessage(msg, wParam, lParam);
      SetCursorAt();
      return TRUE;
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
      PaintOverlay(hwnd(), *overlay_);
      return 0;
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
  AfterEvent();
  return 0;
}

}  // namespace capzelt
