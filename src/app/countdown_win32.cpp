/*
 * Shows a small top-most window with the seconds left and runs a callback when they are used up.
 * Start stores the count, the callback and the hold on the pins, places the window and starts a
 * one-second timer. Each tick lowers left_ and repaints, until zero hides the window and runs the
 * callback. A click or WM_CLOSE goes through Cancel instead, which drops the callback. left_ is
 * the shared state: above zero means a count-down is running.
 */
#include "app/countdown_win32.h"

#include <dwmapi.h>

#include <string>
#include <utility>

#include "capture/countdown.h"
#include "capture/monitors.h"
#include "platform/win32/desktop_win32.h"
#include "platform/failure.h"
#include "platform/win32/failure_report_win32.h"

namespace capzelt {

namespace {
constexpr UINT_PTR kTickTimer = 1;
constexpr COLORREF kBackground = RGB(32, 32, 32), kDigits = RGB(255, 255, 255);
}  // namespace

void CountDownWindow::Start(int seconds, Point pointer, PinBoard::Hold pins,
                            std::function<void()> done) {
  // Window and timer are made on the first call and kept, since Hide only hides and stops them.
  if (!hwnd()) {
    // Top-most and never activated: the program in front keeps its menu open meanwhile.
    Create({L"CapzeltCountDown", nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32649))},
           WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, caption_, WS_POPUP, 0, 0, 0, 0, owner_);
    tick_.emplace(hwnd(), kTickTimer);
  }
  left_ = seconds;
  done_ = std::move(done);
  // The new hold already exists as an argument when emplace destroys an earlier one, so there is
  // no gap between the two.
  pins_.emplace(std::move(pins));

  const Monitors monitors = platform::Win32Screen().Monitors();
  const platform::Monitor monitor = MonitorAt(monitors, pointer, {0, 0, 640, 480});
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                  UINT(monitor.dpi)))
    REPORT_FAILURE(L"SystemParametersInfoForDpi", GetLastError());
  // The message font, twice its size: digits to be read from the corner of an eye.
  metrics.lfMessageFont.lfHeight = metrics.lfMessageFont.lfHeight * 2;
  metrics.lfMessageFont.lfWeight = FW_BOLD;
  font_.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
  const int height = Scaled(36, monitor.dpi), width = Scaled(48, monitor.dpi);
  const Rect place = CountDownPlace(pointer, width, height, monitor);
  if (!SetWindowPos(hwnd(), HWND_TOPMOST, place.left, place.top, width, height,
                    SWP_NOACTIVATE | SWP_SHOWWINDOW))
    REPORT_FAILURE(L"SetWindowPos", GetLastError());
  // A replaced count-down is already visible, so showing it again would not by itself repaint the
  // number.
  if (!InvalidateRect(hwnd(), nullptr, TRUE)) REPORT_FAILED_CALL(L"InvalidateRect");
  if (!tick_->Start(1000)) throw Failure(Failure::kOutOfResources);
}

// Needs an earlier Start, as it dereferences tick_; both callers check Running() first.
void CountDownWindow::Hide() {
  tick_->Stop();
  ShowWindow(hwnd(), SW_HIDE);
  pins_.reset();
  // The screen is to be grabbed next: the composition without this window first.
  if (FAILED(DwmFlush())) GdiFlush();
}

void CountDownWindow::Cancel() {
  if (!Running()) return;
  left_ = 0;
  done_ = nullptr;
  Hide();
}

void CountDownWindow::Paint() {
  const win32::Paint paint(hwnd());
  RECT client;
  GetClientRect(hwnd(), &client);
  const win32::Brush background(CreateSolidBrush(kBackground));
  FillRect(paint.dc(), &client, background.Get());
  const win32::Selection font(paint.dc(), font_.Get());
  SetBkMode(paint.dc(), TRANSPARENT);
  SetTextColor(paint.dc(), kDigits);
  const std::wstring digits = std::to_wstring(left_);
  DrawTextW(paint.dc(), digits.c_str(), int(digits.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CountDownWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_CLOSE:  // from outside (taskkill): the capture is not taken, the window stays ours
      Cancel();
      return 0;
    case WM_TIMER:
      // Stopping a timer does not remove a WM_TIMER already queued, so a late tick can arrive
      // after Cancel.
      if (wParam != kTickTimer || !Running()) return 0;
      // Started with 3, the ticks leave 2, 1 and 0; the 0 is never painted.
      if (--left_ > 0) {
        if (!InvalidateRect(hwnd(), nullptr, TRUE))
          REPORT_FAILED_CALL(L"InvalidateRect");
        return 0;
      }
      Hide();
      // done_ is emptied before the call, so the callback may itself call Start and its new
      // callback is kept.
      if (auto done = std::exchange(done_, nullptr)) done();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace capzelt
