// The window base and the timer owner on a real (Wine or Windows) system.
#include "platform/win32/window_win32.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/handles_win32.h"

namespace capzelt {
namespace {

// Record is a plain function with no object of its own, so the messages are gathered here and
// cleared when the test starts.
std::vector<std::string> g_reported;

void Record(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    g_reported.push_back(e.what());
  }
}

// A message-only window that logs what reaches it; WM_APP throws.
class LoggingWindow : public win32::Window {
 public:
  LoggingWindow() { Create({L"CapzeltTestWindow"}, 0, L"", 0, 0, 0, 0, 0, HWND_MESSAGE); }
  std::vector<std::string> log;
  win32::Timer* timer = nullptr;

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_APP) {
      log.push_back("posted");
      // Logged before the throw, so the log shows that the handler ran, while the report shows
      // that its error was caught.
      throw std::runtime_error("handler failed");
    }
    if (msg == WM_TIMER && timer && wParam == timer->id()) {
      log.push_back("timer");
      // Stopping makes the timer fire once, and the quit message then ends the test's loop.
      timer->Stop();
      PostQuitMessage(0);
      return 0;
    }
    return Window::OnMessage(msg, wParam, lParam);
  }
};

TEST(Win32Window, TheLoopRunsWhileATimerWaitsAndHandlerErrorsAreReported) {
  g_reported.clear();
  win32::SetErrorReport(Record);
  HWND hwnd = nullptr;
  {
    LoggingWindow window;
    hwnd = window.hwnd();
    ASSERT_NE(hwnd, nullptr);
    // Declared after the window and so destroyed before it, while the window handle is still
    // valid.
    win32::Timer timer(hwnd, 7);
    window.timer = &timer;
    // The posted message is waiting well before the 300 ms are over, hence the order "posted",
    // "timer". The timer firing at all shows that the loop survived the exception.
    ASSERT_TRUE(timer.Start(300));
    PostMessageW(hwnd, WM_APP, 0, 0);  // during the wait
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    EXPECT_EQ(window.log, (std::vector<std::string>{"posted", "timer"}));
    EXPECT_EQ(g_reported, std::vector<std::string>{"handler failed"});
  }
  EXPECT_FALSE(IsWindow(hwnd)) << "the window goes with its object";
  win32::SetErrorReport(nullptr);
}

}  // namespace
}  // namespace capzelt
