// The keyboard hook's thread on a real (Wine or Windows) system.
#include "hotkeys/keyboard_hook_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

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

// The keys a hook installed before the program's sees: those the program's hook lets through
// (the newest hook is asked first). Its calls come to this thread while it takes its messages.
std::vector<DWORD> g_witnessed;
LRESULT CALLBACK Witness(int code, WPARAM wParam, LPARAM lParam) {
  const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN))
    g_witnessed.push_back(key->vkCode);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Key(WORD vk, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

void Press(WORD vk) {
  Key(vk, true);
  Key(vk, false);
}

// A window of this thread as the hook's target, the witness, and the hook itself taking both
// PrintScreen keys.
class HookLost : public ::testing::Test {
 protected:
  void SetUp() override {
    g_witnessed.clear();
    target_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(target_, nullptr);
    witness_.Reset(SetWindowsHookExW(WH_KEYBOARD_LL, Witness, GetModuleHandleW(nullptr), 0));
    ASSERT_TRUE(witness_);
    hook_.emplace(target_);
    ASSERT_TRUE(hook_->Take(kHookFullScreen | kHookActiveWindow));
  }
  void TearDown() override {
    hook_.reset();
    witness_.Reset();
    if (target_) DestroyWindow(target_);
  }

  // Takes this thread's messages until `done` or `seconds` have passed; the hot keys that
  // reach the target are kept. Calls `step` every 300 ms.
  template <class Done, class Step>
  bool Until(Done done, int seconds, Step step) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds) * 1000;
    ULONGLONG next = 0;
    while (!done()) {
      const ULONGLONG now = GetTickCount64();
      if (now >= end) return false;
      if (now >= next) step(), next = now + 300;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
        if (msg.message == WM_HOTKEY && msg.hwnd == target_) hotKeys_.push_back(msg.lParam);
        DispatchMessageW(&msg);
      }
    }
    return true;
  }
  bool Until(std::function<bool()> done, int seconds) {
    return Until(done, seconds, [] {});
  }
  bool Witnessed(DWORD vk) const {
    return std::find(g_witnessed.begin(), g_witnessed.end(), vk) != g_witnessed.end();
  }

  HWND target_ = nullptr;
  win32::WindowsHook witness_;
  std::optional<KeyboardHook> hook_;
  std::vector<LPARAM> hotKeys_;
};

constexpr LPARAM kPrintScreen = 0x002C0000, kAltPrintScreen = 0x002C0001;

TEST_F(HookLost, PrintScreenGoesByUntilTheNextInstallationTakesItAgain) {
  Press(VK_SNAPSHOT);
  ASSERT_TRUE(Until([&] { return !hotKeys_.empty(); }, 10)) << "the hook took nothing";
  EXPECT_FALSE(Witnessed(VK_SNAPSHOT)) << "the taken press went on";

  hook_->Drop();
  hotKeys_.clear();
  Press(VK_SNAPSHOT);
  EXPECT_TRUE(Until([&] { return Witnessed(VK_SNAPSHOT); }, 10)) << "still taken when lost";
  // Back one period later, where the press is taken again.
  EXPECT_TRUE(Until([&] { return !hotKeys_.empty(); }, KeyboardHook::kReinstallMs / 1000 + 10,
                    [] { Press(VK_SNAPSHOT); }))
      << "never taken again";
  EXPECT_EQ(hotKeys_, std::vector<LPARAM>(hotKeys_.size(), kPrintScreen));
}

TEST_F(HookLost, AnAltLetGoMeanwhileIsNotHeldAfter) {
  Key(VK_LMENU, true);
  ASSERT_TRUE(Until([&] { return Witnessed(VK_LMENU); }, 10));
  hook_->Drop();
  Key(VK_LMENU, false);  // while no hook listens
  // With the hook back, PrintScreen alone, not with Alt.
  EXPECT_TRUE(Until([&] { return !hotKeys_.empty(); }, KeyboardHook::kReinstallMs / 1000 + 10,
                    [] { Press(VK_SNAPSHOT); }));
  EXPECT_EQ(hotKeys_, std::vector<LPARAM>(hotKeys_.size(), kPrintScreen)) << std::hex
      << "Alt+PrintScreen is " << kAltPrintScreen;
}

}  // namespace
}  // namespace capzelt
