// The keyboard hook's thread on a real (Wine or Windows) system.
#include "hotkeys/keyboard_hook_win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/win32/handles_win32.h"

namespace capzelt {
namespace {

// The hook thread's id, from its window.
DWORD HookThread() {
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, KeyboardHook::kClassName, nullptr));) {
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId()) return thread;
  }
  return 0;
}

// Turns every WM_QUIT the hooked thread takes from its queue into nothing, as if the message
// that asks it to end had never been posted (a full queue refuses it on Windows).
LRESULT CALLBACK LoseQuit(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && msg->message == WM_QUIT) msg->message = WM_NULL;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(KeyboardHook, StopsItsThreadWithoutAnyMessageReachingIt) {
  KeyboardHook hook(nullptr);
  ASSERT_TRUE(hook.Take(kHookFullScreen));
  const DWORD thread = HookThread();
  ASSERT_NE(thread, 0u);
  win32::WindowsHook lose(SetWindowsHookExW(WH_GETMESSAGE, LoseQuit, nullptr, thread));
  ASSERT_TRUE(lose);

  std::promise<void> stopped;
  std::future<void> done = stopped.get_future();
  std::thread stopper([&] {
    hook.Take(0);
    stopped.set_value();
  });
  const bool ended = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the hook thread was never told to end";
  if (!ended) {  // let a message through again, so that the test can end
    lose.Reset();
    PostThreadMessageW(thread, WM_QUIT, 0, 0);
  }
  stopper.join();
  EXPECT_EQ(HookThread(), 0u) << "the hook's window goes with its thread";
}

}  // namespace
}  // namespace capzelt
