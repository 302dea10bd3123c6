#include "hotkeys/keyboard_hook_win32.h"

#include <optional>

#include "platform/win32/failure_report_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

namespace {
constexpr UINT_PTR kReinstallTimer = 1;
}  // namespace

KeyboardHook* KeyboardHook::running_ = nullptr;

// The hook thread's window, which also holds the hook itself.
class KeyboardHook::HookWindow : public win32::Window {
 public:
  explicit HookWindow(PrintScreenFilter& filter) : filter_(filter) {
    Create({kClassName}, WS_EX_TOOLWINDOW, L"", WS_POPUP, 0, 0, 0, 0, nullptr);
    reinstall_.emplace(hwnd(), kReinstallTimer);
    sessionNotices_.emplace(hwnd());
  }

  // A new hook first, then the old one goes: no key slips through in between. False when no
  // hook is in place afterwards. Every installation starts the filter over from the system's
  // key state, since the system may have dropped the old hook a while ago; `afterLongGap` (an
  // unlock, a resume) also forgets a PrintScreen press the filter swallowed.
  bool Install(bool afterLongGap) {
    win32::WindowsHook fresh(
        SetWindowsHookExW(WH_KEYBOARD_LL, HookProc, GetModuleHandleW(nullptr), 0));
    if (!fresh) return bool(hook_);
    hook_ = std::move(fresh);
    // Events that arrive from now on wait in this thread's queue and are not yet in the
    // system's key state, so the state read here is exactly what precedes them.
    filter_.Resynchronise([](unsigned vk) { return (GetAsyncKeyState(int(vk)) & 0x8000) != 0; },
                          afterLongGap);
    if (!reinstall_->Start(kReinstallMs)) REPORT_FAILURE(L"SetTimer", GetLastError());
    return true;
  }

  // Back one whole period later.
  void Drop() {
    hook_.Reset();
    if (!reinstall_->Start(kReinstallMs)) REPORT_FAILURE(L"SetTimer", GetLastError());
  }

  void SendMenuMask() {
    INPUT keys[2] = {};
    for (INPUT& k : keys) {
      k.type = INPUT_KEYBOARD;
      k.ki.wVk = WORD(PrintScreenFilter::kMenuMaskKey);
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, keys, sizeof(INPUT)) != 2) REPORT_FAILURE(L"SendInput", GetLastError());
  }

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_TIMER:
        Install(false);
        return 0;
      case WM_WTSSESSION_CHANGE:
        if (wParam == WTS_SESSION_UNLOCK) Install(true);
        return 0;
      case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) Install(true);
        return TRUE;
      // A close from outside (taskkill) must not end the hook alone: the program ends as a
      // whole, through its owner window. The session's end is answered here as by default;
      // the application acts on it, once, at its own windows.
      case WM_CLOSE:
        return 0;
      default:
        return Window::OnMessage(msg, wParam, lParam);
    }
  }

  PrintScreenFilter& filter_;
  std::optional<win32::Timer> reinstall_;
  std::optional<win32::SessionNotification> sessionNotices_;
  win32::WindowsHook hook_;
};

bool KeyboardHook::Take(unsigned keys) {
  filter_.SetKeys(keys);
  if (keys == 0) {
    Stop();
    return true;
  }
  if (thread_.joinable()) return true;
  stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  work_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  dropped_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!stop_ || !work_ || !dropped_) {
    REPORT_FAILURE(L"CreateEventW", GetLastError());
    return false;
  }
  due_ = 0;
  std::promise<bool> report;
  std::future<bool> installed = report.get_future();
  running_ = this;
  try {
    thread_ = std::thread([this, report = std::move(report)]() mutable { Run(report); });
  } catch (const std::system_error&) {
    running_ = nullptr;
    return false;
  }
  if (installed.get()) return true;
  thread_.join();  // it has ended by itself
  running_ = nullptr;
  return false;
}

void KeyboardHook::Run(std::promise<bool>& installed) {
  std::optional<HookWindow> window;
  try {
    window.emplace(filter_);
    if (window->Install(true)) window_ = &*window;
  } catch (...) {
    // No window: no hook. The caller learns it below and warns as without a hook.
  }
  installed.set_value(window_ != nullptr);
  if (!window_) return;
  // The hook's calls come as sent messages, which only a thread that takes its messages gets.
  const HANDLE events[] = {stop_.Get(), work_.Get()};
  for (MSG msg;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(2, events, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0 + 1) {
      const unsigned due = due_.exchange(0);
      if (due & kSendMenuMask) window->SendMenuMask();
      if (due & kDrop) {
        window->Drop();
        if (!SetEvent(dropped_.Get())) REPORT_FAILURE(L"SetEvent", GetLastError());
      }
      continue;
    }
    if (woken == WAIT_OBJECT_0 + 2) continue;
    if (woken != WAIT_OBJECT_0) REPORT_FAILURE(L"MsgWaitForMultipleObjectsEx", GetLastError());
    break;
  }
  window_ = nullptr;
}

void KeyboardHook::Ask(Work work) {
  due_ |= work;
  if (!SetEvent(work_.Get())) REPORT_FAILURE(L"SetEvent", GetLastError());
}

void KeyboardHook::Drop() {
  if (!thread_.joinable()) return;
  Ask(kDrop);
  // The thread sets it at its next turn; a thread that has ended by itself never does.
  if (WaitForSingleObject(dropped_.Get(), 10000) != WAIT_OBJECT_0)
    REPORT_FAILURE(L"WaitForSingleObject", GetLastError());
}

void KeyboardHook::Stop() {
  if (!thread_.joinable()) return;
  if (!SetEvent(stop_.Get())) REPORT_FAILURE(L"SetEvent", GetLastError());
  thread_.join();
  running_ = nullptr;
}

LRESULT CALLBACK KeyboardHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  KeyboardHook* self = running_;
  if (code == HC_ACTION && self && self->window_) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    const KeyVerdict verdict = self->filter_.OnKey(key->vkCode, down);
    if (verdict.hotKeyLParam != 0) {
      // The ids the system itself gives these two keys; the program looks only at lParam.
      const WPARAM id = verdict.sendMenuMask ? WPARAM(IDHOT_SNAPWINDOW) : WPARAM(IDHOT_SNAPDESKTOP);
      if (!PostMessageW(self->target_, WM_HOTKEY, id, LPARAM(verdict.hotKeyLParam)))
        REPORT_FAILURE(L"PostMessageW", GetLastError());
    }
    // Sent once this call has returned: input sent from inside the hook would have to pass
    // through the hook while it is still busy with this key.
    if (verdict.sendMenuMask) self->Ask(kSendMenuMask);
    if (verdict.swallow) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace capzelt
