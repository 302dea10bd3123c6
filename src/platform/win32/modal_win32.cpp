#include "platform/win32/modal_win32.h"

#include "platform/win32/failure_report_win32.h"

namespace capzelt::win32 {

InFront::InFront(HWND window) : window_(window), before_(GetForegroundWindow()) {
  ShowWindow(window_, SW_SHOW);
  if (!SetForegroundWindow(window_)) REPORT_FAILED_CALL(L"SetForegroundWindow");
  UpdateWindow(window_);
}

void InFront::HandBack() {
  if (before_ && before_ != window_ && IsWindowVisible(before_) && !SetForegroundWindow(before_))
    REPORT_FAILED_CALL(L"SetForegroundWindow");
}

void RunModalLoop(HWND window, const std::function<bool()>& done) {
  MSG msg;
  while (!done() && IsWindow(window)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(msg.wParam));  // leave the quit to the main loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace capzelt::win32
