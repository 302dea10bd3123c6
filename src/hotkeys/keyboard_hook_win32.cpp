#include "hotkeys/keyboard_hook_win32.h"

#include <wtsapi32.h>

namespace capzelt {

namespace {
constexpr UINT kSendMenuMask = WM_APP + 2;
constexpr UINT_PTR kReinstallTimer = 1;
}  // namespace

KeyboardHook* KeyboardHook::running_ = nullptr;

bool KeyboardHook::Take(unsigned keys) {
  filter_.SetKeys(keys);
  if (keys == 0) {
    Stop();
    return true;
  }
  if (thread_) return true;
  installed_ = false;
  ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ready_) return false;
  running_ = this;
  thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
  if (thread_) WaitForSingleObject(ready_, INFINITE);
  CloseHandle(ready_);
  ready_ = nullptr;
  if (installed_) return true;
  Stop();
  return false;
}

void KeyboardHook::Stop() {
  if (!thread_) return;
  // The thread has made its queue before it reported: the message cannot get lost.
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  running_ = nullptr;
}

DWORD WINAPI KeyboardHook::ThreadMain(void* self) {
  static_cast<KeyboardHook*>(self)->Run();
  return 0;
}

void KeyboardHook::Run() {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue, before anyone posts to it
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // fails harmlessly when a former hook thread registered it
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, wc.hInstance, nullptr);
  installed_ = window_ && Install();
  const bool sessionNotices =
      installed_ && WTSRegisterSessionNotification(window_, NOTIFY_FOR_THIS_SESSION);
  if (installed_) SetTimer(window_, kReinstallTimer, kReinstallMs, nullptr);
  SetEvent(ready_);
  if (installed_) {
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  }
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  if (sessionNotices) WTSUnRegisterSessionNotification(window_);
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

bool KeyboardHook::Install() {
  HHOOK fresh = SetWindowsHookExW(WH_KEYBOARD_LL, HookProc, GetModuleHandleW(nullptr), 0);
  if (!fresh) return hook_ != nullptr;
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = fresh;
  // Events that arrive from now on wait in this thread's queue and are not yet in the system's
  // key state, so the state read here is exactly what precedes them.
  filter_.Resynchronise([](unsigned vk) { return (GetAsyncKeyState(int(vk)) & 0x8000) != 0; });
  return true;
}

LRESULT CALLBACK KeyboardHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  KeyboardHook* self = running_;
  if (code == HC_ACTION && self) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    const KeyVerdict verdict = self->filter_.OnKey(key->vkCode, down);
    if (verdict.hotKeyLParam != 0) {
      // The ids the system itself gives these two keys; the program looks only at lParam.
      const WPARAM id = verdict.sendMenuMask ? WPARAM(IDHOT_SNAPWINDOW) : WPARAM(IDHOT_SNAPDESKTOP);
      PostMessageW(self->target_, WM_HOTKEY, id, LPARAM(verdict.hotKeyLParam));
    }
    // Sent once this call has returned: input sent from inside the hook would have to pass
    // through the hook while it is still busy with this key.
    if (verdict.sendMenuMask) PostMessageW(self->window_, kSendMenuMask, 0, 0);
    if (verdict.swallow) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK KeyboardHook::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  KeyboardHook* self = running_;
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_TIMER:
      self->Install();
      return 0;
    case WM_WTSSESSION_CHANGE:
      if (wParam == WTS_SESSION_UNLOCK) self->Install();
      return 0;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) self->Install();
      return TRUE;
    case kUnhookMessage:  // back one whole period later
      if (self->hook_) UnhookWindowsHookEx(self->hook_);
      self->hook_ = nullptr;
      SetTimer(hwnd, kReinstallTimer, kReinstallMs, nullptr);
      return 0;
    case kSendMenuMask: {
      INPUT keys[2] = {};
      for (INPUT& k : keys) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = WORD(PrintScreenFilter::kMenuMaskKey);
      }
      keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(2, keys, sizeof(INPUT));
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace capzelt
