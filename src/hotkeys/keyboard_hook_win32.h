#pragma once
// The low-level keyboard hook behind PrintScreenFallback. It lives on a thread of its own that
// does nothing else, so a capture in progress on the main thread never delays the system's
// keyboard input and the system never drops the hook for answering late.
#include <windows.h>

#include <atomic>
#include <future>
#include <thread>

#include "hotkeys/print_screen_filter.h"
#include "platform/win32/handles_win32.h"

namespace capzelt {

class KeyboardHook : public PrintScreenFallback {
 public:
  // A hidden top-level window of the hook's thread: it receives the session and power
  // notifications (broadcasts reach top-level windows only). It answers no message of ours:
  // any program on the desktop can post to it.
  static constexpr wchar_t kClassName[] = L"KRVN_Capzelt_Hook";
  // The system removes a low-level hook without a word when one call of it takes too long (for
  // any reason, also ones outside the program), so it is installed afresh this often, and at
  // every unlock of the session and resume from sleep.
  static constexpr UINT kReinstallMs = 3000;

  // Taken presses reach `target` as WM_HOTKEY, as a registered hot key would.
  explicit KeyboardHook(HWND target) : target_(target) {}
  ~KeyboardHook() override { Stop(); }
  KeyboardHook(const KeyboardHook&) = delete;
  KeyboardHook& operator=(const KeyboardHook&) = delete;

  bool Take(unsigned keys) override;

  // Removes the hook as the system does after a long stall, and returns once it is gone; the
  // reinstallation one period later brings it back. For the tests, which cannot make the
  // system do it.
  void Drop();

 private:
  class HookWindow;
  // What the hook thread is asked to do at its next turn.
  enum Work : unsigned {
    kSendMenuMask = 1,  // after the hook's call: input sent from inside it would pass it again
    kDrop = 2,
  };
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void Run(std::promise<bool>& installed);  // the hook thread
  void Ask(Work work);
  void Stop();  // tells the thread to end, and waits for its end

  HWND target_;
  PrintScreenFilter filter_;
  std::thread thread_;
  // Set to end the thread. An event, not a message: a message can be refused (a full queue),
  // and then the wait for the thread would never end.
  win32::Event stop_;
  // The thread's other work, asked by `due_`: events of ours, not messages to its window,
  // which any program could post.
  win32::Event work_;
  std::atomic<unsigned> due_{0};
  win32::Event dropped_;  // set once a Drop is done
  HookWindow* window_ = nullptr;  // the hook thread's, while it runs

  static KeyboardHook* running_;  // the low-level hook's callback has no context argument
};

}  // namespace capzelt
