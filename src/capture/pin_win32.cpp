#include "capture/pin_win32.h"

#include <windowsx.h>

#include "image/colours.h"
#include "platform/input.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/handles_win32.h"

namespace capzelt {

namespace {

enum MenuId : UINT { kCopy = 1, kSave, kReadText, kClose, kCloseAll };

}  // namespace

PinWindow::PinWindow(PinBoard& board, Bitmap picture, const Rect& at)
    : board_(board),
      picture_(std::move(picture)),
      view_(picture_.width, picture_.height, {at.left, at.top}) {
  const Rect r = view_.Window(kFrame);
  // A tool window: neither on the taskbar nor in Alt+Tab. Not WS_EX_NOACTIVATE, which on
  // Windows would keep the keys from it for good.
  Create({kClassName, nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),
          nullptr, CS_DBLCLKS},
         WS_EX_TOPMOST | WS_EX_TOOLWINDOW, board_.caption_, WS_POPUP, r.left, r.top, r.Width(),
         r.Height(), board_.owner_);
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd());
  raiseAgain_.emplace(hwnd(), 1);
}

void PinWindow::Close() {
  picture_ = Bitmap();
  raiseAgain_.reset();
  Destroy();
}

void PinWindow::Raise() {
  ToTop();
  // The window given the keys comes forward when its own thread takes the activation, which
  // may be after this (a busy program, a busy machine): again for a second after.
  raisesLeft_ = 4;
  if (!raiseAgain_->Start(250)) REPORT_FAILURE(L"SetTimer", GetLastError());
}

void PinWindow::StopRaising() {
  raisesLeft_ = 0;
  raiseAgain_->Stop();
}

void PinWindow::ToTop() {
  if (!SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE))
    REPORT_FAILURE(L"SetWindowPos", GetLastError());
}

void PinWindow::Place() {
  const Rect r = view_.Window(kFrame);
  if (!SetWindowPos(hwnd(), nullptr, r.left, r.top, r.Width(), r.Height(),
                    SWP_NOZORDER | SWP_NOACTIVATE))
    REPORT_FAILURE(L"SetWindowPos", GetLastError());
}

// The frame and the picture, all in the client area: a frame drawn as a non-client border was
// not always repainted after another window had covered it (Wine).
void PinWindow::Paint() {
  const win32::Paint paint(hwnd());
  RECT client;
  GetClientRect(hwnd(), &client);
  const int w = client.right, h = client.bottom;
  const win32::Brush frame(
      CreateSolidBrush(RGB(kMarkColour >> 16, kMarkColour >> 8 & 0xFF, kMarkColour & 0xFF)));
  for (const RECT& side :
       {RECT{0, 0, w, kFrame}, RECT{0, h - kFrame, w, h}, RECT{0, kFrame, kFrame, h - kFrame},
        RECT{w - kFrame, kFrame, w, h - kFrame}})
    FillRect(paint.dc(), &side, frame.Get());
  if (picture_.Empty() || picture_.bitsPerPixel != 32) return;
  const BITMAPINFO info = win32::TopDown32(picture_.width, picture_.height);
  const Rect shown = view_.Shown();
  if (view_.zoom() == 100) {
    if (!SetDIBitsToDevice(paint.dc(), kFrame, kFrame, DWORD(picture_.width),
                           DWORD(picture_.height), 0, 0, 0, UINT(picture_.height),
                           picture_.pixels.data(), &info, DIB_RGB_COLORS))
      REPORT_FAILED_CALL(L"SetDIBitsToDevice");
    return;
  }
  // Enlarged, every pixel a sharp block (nearest); made smaller, averaged.
  SetStretchBltMode(paint.dc(), view_.zoom() < 100 ? HALFTONE : COLORONCOLOR);
  SetBrushOrgEx(paint.dc(), 0, 0, nullptr);
  if (StretchDIBits(paint.dc(), kFrame, kFrame, shown.Width(), shown.Height(), 0, 0,
                    picture_.width, picture_.height, picture_.pixels.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY) == 0)
    REPORT_FAILED_CALL(L"StretchDIBits");
}

POINT PinWindow::OnScreen(LPARAM client) const {
  POINT p{GET_X_LPARAM(client), GET_Y_LPARAM(client)};
  ClientToScreen(hwnd(), &p);
  return p;
}

void PinWindow::Command(UINT id) {
  const CaptureServices& sv = board_.services_;
  switch (id) {
    case kCopy: sv.clipboard.PutPicture(picture_); break;
    case kSave:
      WithinMemory(platform::CaptureKind::Region, sv,
                   [&] { Deliver(picture_, platform::CaptureKind::Region, sv); });
      break;
    case kReadText: board_.readText_(picture_, view_.Window(kFrame)); break;
    case kClose: Close(); break;
    case kCloseAll: board_.CloseAll(); break;
  }
}

void PinWindow::ShowMenu(LPARAM at) {
  POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (at == -1) {  // from the keyboard: at the window's corner
    p = {kFrame, kFrame};
    ClientToScreen(hwnd(), &p);
  }
  const win32::Menu menu(CreatePopupMenu());
  UINT id = kCopy;
  for (const std::wstring& text : board_.menu_)
    if (!AppendMenuW(menu.Get(), MF_STRING, id++, text.c_str()))
      REPORT_FAILURE(L"AppendMenuW", GetLastError());
  // The menu closes when the user clicks elsewhere only while its window is in front.
  if (!SetForegroundWindow(hwnd())) REPORT_FAILED_CALL(L"SetForegroundWindow");
  const UINT chosen = UINT(TrackPopupMenu(
      menu.Get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, 0, hwnd(), nullptr));
  if (chosen) Command(chosen);
}

LRESULT PinWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      pressed_ = true;
      press_ = OnScreen(lParam);
      // At the scale of the pin's monitor: the system's own answer is for the system's scale.
      stillClick_ = platform::DragRectAt({press_.x, press_.y}, board_.services_.screen.Monitors(),
                                         platform::DragSizeAt);
      pressCorner_ = {view_.Window(kFrame).left, view_.Window(kFrame).top};
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!pressed_ || !(wParam & MK_LBUTTON)) return 0;
      const POINT p = OnScreen(lParam);
      if (!dragging_) {
        // Within the drag rectangle a press is still a click (of a double click, say).
        if (stillClick_.Contains(p.x, p.y)) return 0;
        dragging_ = true;
        SetCapture(hwnd());
      }
      const int dx = p.x - press_.x, dy = p.y - press_.y;
      view_.MoveWindowTo({pressCorner_.x + dx, pressCorner_.y + dy}, kFrame);
      Place();
      return 0;
    }
    case WM_LBUTTONUP:
      pressed_ = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      pressed_ = dragging_ = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      Close();
      return 0;
    case WM_MOUSEWHEEL: {
      const int notches = wheel_.Take(GET_WHEEL_DELTA_WPARAM(wParam));
      if (notches && view_.Zoom(notches, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        Place();
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE)
        Close();
      else if (GetKeyState(VK_CONTROL) < 0 && (wParam == 'C' || wParam == 'S'))
        Command(wParam == 'C' ? kCopy : kSave);
      return 0;
    case WM_CONTEXTMENU:
      ShowMenu(lParam);
      return 0;
    case WM_TIMER:
      // A tick may wait in the queue from before a hold began: the timer's stop leaves it.
      if (board_.Held()) return 0;
      if (--raisesLeft_ <= 0) raiseAgain_->Stop();
      ToTop();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DPICHANGED:
      // The picture keeps its physical pixels on a monitor of any scale: the rectangle the
      // system suggests for the new scale would resize it.
      return 0;
    case WM_DISPLAYCHANGE: {
      const Rect now = view_.Window(kFrame);
      const Rect placed = PlaceOnMonitors(now, board_.services_.screen.Monitors());
      if (placed != now) {
        view_.MoveWindowTo({placed.left, placed.top}, kFrame);
        Place();
      }
      return 0;
    }
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
}

void PinBoard::Pin(Bitmap picture, const Rect& at) {
  pins_.remove_if([](const std::unique_ptr<PinWindow>& p) { return !p->IsOpen(); });
  pins_.push_back(std::make_unique<PinWindow>(*this, std::move(picture), at));
}

void PinBoard::Raise() {
  if (Held()) {
    raiseDue_ = true;
    return;
  }
  for (const std::unique_ptr<PinWindow>& p : pins_)
    if (p->IsOpen()) p->Raise();
}

PinBoard::Hold::Hold(PinBoard& board) : board_(&board) {
  if (board_->holds_++ > 0) return;
  for (const std::unique_ptr<PinWindow>& p : board_->pins_)
    if (p->IsOpen()) p->StopRaising();
}

PinBoard::Hold::~Hold() {
  if (!board_ || --board_->holds_ > 0) return;
  if (std::exchange(board_->raiseDue_, false)) board_->Raise();
}

void PinBoard::CloseAll() {
  for (const std::unique_ptr<PinWindow>& p : pins_)
    if (p->IsOpen()) p->Close();
}

}  // namespace capzelt
