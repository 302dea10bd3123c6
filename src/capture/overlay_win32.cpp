#include "capture/overlay_win32.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/texts.h"
#include "platform/win32/desktop_win32.h"

namespace capzelt {

HWND TForm2::open_ = nullptr;

namespace {
const wchar_t kClassName[] = L"TForm2";
using Button = RegionOverlay::Button;
}  // namespace

void TForm2::ShowModal(RegionOverlay& overlay) {
  overlay_ = &overlay;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32515));  // IDC_CROSS
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  const Bitmap& display = overlay.Display();
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName,
                          platform::Widen(texts::kOverlayCaption).c_str(), WS_POPUP, 0, 0,
                          display.width, display.height, owner_, nullptr, wc.hInstance, this);
  if (!hwnd_) throw std::runtime_error("Error creating window");
  open_ = hwnd_;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);

  // The modal loop: it ends when the overlay closes (a selection or a cancel) or the window goes.
  MSG msg;
  while (!overlay.Closed() && IsWindow(hwnd_)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(msg.wParam));  // leave the quit to the main loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (GetCapture() == hwnd_) ReleaseCapture();
  open_ = nullptr;
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  overlay_ = nullptr;
}

void TForm2::Repaint() {
  for (const Rect& r : overlay_->TakeDirtyRects()) {
    const RECT dirty = {r.left, r.top, r.right, r.bottom};
    InvalidateRect(hwnd_, &dirty, FALSE);
  }
}

void TForm2::Paint() {
  // Paint each rectangle of the update region on its own: a cross-hair move changes two thin
  // lines, whose bounding box would be the whole screen.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(hwnd_, update, FALSE);
  std::vector<char> data(GetRegionData(update, 0, nullptr));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  const bool haveRects = !data.empty() && GetRegionData(update, DWORD(data.size()), region);
  DeleteObject(update);

  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  const Bitmap& display = overlay_->Display();
  auto blit = [&](const RECT& r) {
    const int top = std::max(0, int(r.top)), bottom = std::min(display.height, int(r.bottom));
    const int left = std::max(0, int(r.left)), right = std::min(display.width, int(r.right));
    if (top >= bottom || left >= right) return;
    // The rows top..bottom as a top-down picture of their own.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = display.width;
    info.bmiHeader.biHeight = -(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, left, top, DWORD(right - left), DWORD(bottom - top), left, 0, 0,
                      UINT(bottom - top), display.Row(top), &info, DIB_RGB_COLORS);
  };
  if (haveRects) {
    const RECT* rects = reinterpret_cast<const RECT*>(region->Buffer);
    for (DWORD i = 0; i < region->rdh.nCount; ++i) blit(rects[i]);
  } else {
    blit(ps.rcPaint);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK TForm2::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<TForm2*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(created));
  }
  auto* form = reinterpret_cast<TForm2*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!form || !form->overlay_) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  platform::RunHandler([&] { result = form->Handle(msg, wParam, lParam); });
  return result;
}

LRESULT TForm2::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetCapture(hwnd_);  // moves outside the window still count during the drag
      overlay_->Image1MouseDown(msg == WM_LBUTTONDOWN ? Button::Left : Button::Middle, x, y);
      break;
    case WM_RBUTTONDOWN:
      overlay_->Image1MouseDown(Button::Right, x, y);
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      overlay_->Image1MouseUp(msg == WM_RBUTTONUP   ? Button::Right
                              : msg == WM_MBUTTONUP ? Button::Middle
                                                    : Button::Left,
                              x, y);
      break;
    case WM_MOUSEMOVE:
      overlay_->Image1MouseMove(x, y);
      break;
    case WM_CHAR:
      overlay_->FormKeyPress(int(wParam));
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
  Repaint();
  return 0;
}

}  // namespace capzelt
