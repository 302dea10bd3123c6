#include "capture/overlay_win32.h"

#include <windowsx.h>

#include <utility>
#include <vector>

#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"

namespace capzelt {

namespace {
using Button = RegionOverlay::Button;
}  // namespace

void RegionOverlayWindow::ShowModal(RegionOverlay& overlay, const Rect& area) {
  overlay_ = &overlay;
  area_ = area;
  stepTrail_.clear();
  if (!hwnd()) {
    Create({L"TForm2", nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32515))},  // IDC_CROSS
           WS_EX_TOPMOST | WS_EX_TOOLWINDOW, caption_, WS_POPUP, area.left, area.top,
           area.Width(), area.Height(), owner_);
  } else {
    // Hidden since the last overlay; the monitors may be others now.
    if (!SetWindowPos(hwnd(), HWND_TOPMOST, area.left, area.top, area.Width(), area.Height(),
                      SWP_NOACTIVATE))
      REPORT_FAILURE(L"SetWindowPos", GetLastError());
  }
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
  overlay_ = nullptr;
  if (!hwnd()) return;
  if (GetCapture() == hwnd()) ReleaseCapture();
  // Hidden, not destroyed: the next overlay opens sooner in a window that exists. The pixels it
  // showed belong to the overlay and go with it.
  ShowWindow(hwnd(), SW_HIDE);
}

void RegionOverlayWindow::Repaint() {
  for (const Rect& r : overlay_->TakeDirtyRects()) {
    const RECT dirty = win32::ToRECT(r);
    InvalidateRect(hwnd(), &dirty, FALSE);
  }
}

void RegionOverlayWindow::Paint() {
  // Paint each rectangle of the update region on its own: a cross-hair move changes two thin
  // lines, whose bounding box would be the whole screen.
  std::vector<char> data;
  {
    const win32::Region update(CreateRectRgn(0, 0, 0, 0));
    GetUpdateRgn(hwnd(), update.Get(), FALSE);
    data.resize(GetRegionData(update.Get(), 0, nullptr));
    if (!data.empty() &&
        !GetRegionData(update.Get(), DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data())))
      data.clear();
  }

  const win32::Paint paint(hwnd());
  const Bitmap& display = overlay_->Display();
  auto blit = [&](const RECT& area) {
    const Rect r = win32::FromRECT(area).Intersect({0, 0, display.width, display.height});
    if (r.Empty()) return;
    // The rows top..bottom as a top-down picture of their own.
    const BITMAPINFO info = win32::TopDown32(display.width, r.Height());
    if (!SetDIBitsToDevice(paint.dc(), r.left, r.top, DWORD(r.Width()), DWORD(r.Height()),
                           r.left, 0, 0, UINT(r.Height()), display.Row(r.top), &info,
                           DIB_RGB_COLORS))
      REPORT_FAILURE(L"SetDIBitsToDevice", GetLastError());
  };
  if (!data.empty()) {
    const auto* region = reinterpret_cast<const RGNDATA*>(data.data());
    const RECT* rects = reinterpret_cast<const RECT*>(region->Buffer);
    for (DWORD i = 0; i < region->rdh.nCount; ++i) blit(rects[i]);
  } else {
    blit(paint.area());
  }
  // The magnifier and the readout over it, whole: the paint's clipping keeps them to what
  // needs painting.
  for (const RegionOverlay::Layer& layer : overlay_->Layers()) {
    const Bitmap& picture = *layer.picture;
    const BITMAPINFO info = win32::TopDown32(picture.width, picture.height);
    if (!SetDIBitsToDevice(paint.dc(), layer.area.left, layer.area.top, DWORD(picture.width),
                           DWORD(picture.height), 0, 0, 0, UINT(picture.height),
                           picture.pixels.data(), &info, DIB_RGB_COLORS))
      REPORT_FAILURE(L"SetDIBitsToDevice", GetLastError());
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

LRESULT RegionOverlayWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!overlay_) return Window::OnMessage(msg, wParam, lParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetCapture(hwnd());  // moves outside the window still count during the drag
      overlay_->MouseDown(msg == WM_LBUTTONDOWN ? Button::Left : Button::Middle, x, y);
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
      break;
    case WM_MOUSEMOVE:
      if (StepEcho(x, y)) break;
      stepTrail_.clear();
      overlay_->MouseMove(x, y);
      break;
    case WM_CHAR:
      overlay_->KeyPress(int(wParam));
      break;
    case WM_KEYDOWN:
      StepPointer(wParam);
      break;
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
  Repaint();
  return 0;
}

}  // namespace capzelt
