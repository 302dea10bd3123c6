#pragma once
// Owners of the Windows handles and registrations the program holds. Each gives its handle back
// when destroyed and can be moved but not copied; the calls that give handles back are written
// here and nowhere else, so that no path out of a function, a throw included, can leak one.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wtsapi32.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/win32/failure_report_win32.h"

namespace capzelt::win32 {

// A handle, the system call that gives it back and the value that means "none" (as an integer,
// because INVALID_HANDLE_VALUE, -1, cannot be a pointer template argument).
template <class H, auto Release, intptr_t None = 0>
class Owner {
 public:
  using Handle = H;

  Owner() = default;
  explicit Owner(Handle h) : h_(h) {}
  Owner(Owner&& other) noexcept : h_(other.Detach()) {}
  Owner& operator=(Owner&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() { Reset(); }

  Handle Get() const { return h_; }
  explicit operator bool() const { return h_ != NoHandle(); }
  // For a call that returns the handle through a pointer; what was held is given back first.
  Handle* Put() {
    Reset();
    return &h_;
  }
  // Gives the handle up without releasing it (the system has already taken it back).
  Handle Detach() { return std::exchange(h_, NoHandle()); }
  void Reset(Handle h = NoHandle()) { Close(), h_ = h; }
  // Releases the handle now; false when the system reports a failure (nothing held is true).
  // The release calls report success as a non-zero BOOL or else as the zero of their type (an
  // error code, or the handle they could not give back).
  bool Close() {
    const Handle h = Detach();
    if (h == NoHandle()) return true;
    using Result = decltype(Release(h));
    if constexpr (std::is_void_v<Result>) {
      Release(h);
      return true;
    } else if constexpr (std::is_same_v<Result, BOOL>) {
      return Release(h) != FALSE;
    } else {
      return Release(h) == Result{};
    }
  }

 private:
  static Handle NoHandle() {
    if constexpr (std::is_pointer_v<Handle>)
      return reinterpret_cast<Handle>(None);
    else
      return static_cast<Handle>(None);
  }
  Handle h_ = NoHandle();
};

// GetDC(nullptr): the whole screen's device context.
inline BOOL ReleaseScreenDC(HDC dc) { return ReleaseDC(nullptr, dc) != 0; }

using Font = Owner<HFONT, DeleteObject>;
using Brush = Owner<HBRUSH, DeleteObject>;
using GdiBitmap = Owner<HBITMAP, DeleteObject>;
using Region = Owner<HRGN, DeleteObject>;
using MemoryDC = Owner<HDC, DeleteDC>;
using ScreenDC = Owner<HDC, ReleaseScreenDC>;
using Icon = Owner<HICON, DestroyIcon>;  // made by LoadImage or CreateIcon, not shared ones
using Menu = Owner<HMENU, DestroyMenu>;
using WindowHandle = Owner<HWND, DestroyWindow>;
using FileHandle = Owner<HANDLE, CloseHandle, -1>;
using FindHandle = Owner<HANDLE, FindClose, -1>;
using ItemIdList = Owner<PIDLIST_ABSOLUTE, CoTaskMemFree>;  // allocated for us by the shell
using GlobalAtom = Owner<ATOM, GlobalDeleteAtom>;
using GlobalMemory = Owner<HGLOBAL, GlobalFree>;  // for the clipboard, until it takes it
using WindowsHook = Owner<HHOOK, UnhookWindowsHookEx>;
using RegistryKey = Owner<HKEY, RegCloseKey>;
using Event = Owner<HANDLE, CloseHandle>;  // CreateEvent's: null when there is none

// Owners that need more than the handle to give it back.

// An object selected into a device context; the one it replaced is selected back.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selection(Selection&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), old_(std::exchange(other.old_, nullptr)) {}
  Selection& operator=(Selection&&) = delete;
  ~Selection() {
    if (dc_ && old_) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A window's painting between BeginPaint and EndPaint.
class Paint {
 public:
  explicit Paint(HWND window) : window_(window) { dc_ = BeginPaint(window, &ps_); }
  Paint(Paint&& other) noexcept
      : window_(std::exchange(other.window_, nullptr)), ps_(other.ps_), dc_(other.dc_) {}
  Paint& operator=(Paint&&) = delete;
  ~Paint() {
    if (window_) EndPaint(window_, &ps_);
  }
  HDC dc() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT ps_ = {};
  HDC dc_ = nullptr;
};

// COM on this thread, single-threaded apartment; given back only when this call took it.
class ComApartment {
 public:
  ComApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComApartment(ComApartment&& other) noexcept : joined_(std::exchange(other.joined_, false)) {}
  ComApartment& operator=(ComApartment&&) = delete;
  ~ComApartment() {
    if (joined_) CoUninitialize();
  }

 private:
  bool joined_;
};

// A system-wide hot key registered for a window.
class HotKeyRegistration {
 public:
  HotKeyRegistration() = default;
  // Check Registered(): another program may hold the combination.
  HotKeyRegistration(HWND window, int id, UINT modifiers, UINT key)
      : window_(RegisterHotKey(window, id, modifiers, key) ? window : nullptr), id_(id) {}
  HotKeyRegistration(HotKeyRegistration&& other) noexcept
      : window_(std::exchange(other.window_, nullptr)), id_(other.id_) {}
  HotKeyRegistration& operator=(HotKeyRegistration&& other) noexcept {
    if (this != &other) {
      Unregister();
      window_ = std::exchange(other.window_, nullptr);
      id_ = other.id_;
    }
    return *this;
  }
  ~HotKeyRegistration() { Unregister(); }
  bool Registered() const { return window_ != nullptr; }

 private:
  void Unregister() {
    if (window_ && !UnregisterHotKey(std::exchange(window_, nullptr), id_))
      REPORT_FAILURE(L"UnregisterHotKey", GetLastError());
  }
  HWND window_ = nullptr;
  int id_ = 0;
};

// A window registered with the shell as an app bar, which makes the shell send it
// `callbackMessage` about full-screen applications.
class AppBarRegistration {
 public:
  AppBarRegistration(HWND window, UINT callbackMessage) {
    data_.cbSize = sizeof data_;
    data_.hWnd = window;
    data_.uCallbackMessage = callbackMessage;
    if (!SHAppBarMessage(ABM_NEW, &data_))
      REPORT_FAILED_CALL(L"SHAppBarMessage(ABM_NEW)");
  }
  AppBarRegistration(AppBarRegistration&& other) noexcept : data_(other.data_) {
    other.data_.hWnd = nullptr;
  }
  AppBarRegistration& operator=(AppBarRegistration&&) = delete;
  ~AppBarRegistration() {
    if (data_.hWnd && !SHAppBarMessage(ABM_REMOVE, &data_))
      REPORT_FAILED_CALL(L"SHAppBarMessage(ABM_REMOVE)");
  }

 private:
  APPBARDATA data_ = {};
};

// An icon in the notification area, added anew on request (a re-started shell) and removed
// when destroyed.
class NotifyIconRegistration {
 public:
  explicit NotifyIconRegistration(const NOTIFYICONDATAW& data) : data_(data) { Add(); }
  NotifyIconRegistration(NotifyIconRegistration&& other) noexcept
      : data_(other.data_), added_(std::exchange(other.added_, false)) {}
  NotifyIconRegistration& operator=(NotifyIconRegistration&&) = delete;
  ~NotifyIconRegistration() {
    if (added_ && !Shell_NotifyIconW(NIM_DELETE, &data_))
      REPORT_FAILURE(L"Shell_NotifyIconW(NIM_DELETE)", GetLastError());
  }
  bool Add() {
    if (Shell_NotifyIconW(NIM_ADD, &data_))
      added_ = true;
    else  // no shell yet: it announces itself when it comes, and the icon is added again
      REPORT_FAILURE(L"Shell_NotifyIconW(NIM_ADD)", GetLastError());
    return added_;
  }
  bool Added() const { return added_; }
  // Shows another picture, now and at every later Add.
  void SetIcon(HICON icon) {
    data_.hIcon = icon;
    NOTIFYICONDATAW change = data_;
    change.uFlags = NIF_ICON;
    if (added_ && !Shell_NotifyIconW(NIM_MODIFY, &change))
      REPORT_FAILURE(L"Shell_NotifyIconW(NIM_MODIFY)", GetLastError());
  }
  const NOTIFYICONDATAW& data() const { return data_; }

 private:
  NOTIFYICONDATAW data_;
  bool added_ = false;
};

// A window's registration for the session's notices (lock, unlock, ...).
class SessionNotification {
 public:
  explicit SessionNotification(HWND window)
      : window_(WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) ? window
                                                                               : nullptr) {
    if (!window_) REPORT_FAILURE(L"WTSRegisterSessionNotification", GetLastError());
  }
  SessionNotification(SessionNotification&& other) noexcept
      : window_(std::exchange(other.window_, nullptr)) {}
  SessionNotification& operator=(SessionNotification&&) = delete;
  ~SessionNotification() {
    if (window_) WTSUnRegisterSessionNotification(window_);
  }

 private:
  HWND window_;
};

// The clipboard, open for a window. Check IsOpen(): another program may have it open.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND window) : open_(OpenClipboard(window) != FALSE) {}
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

// The bytes of a movable memory block, locked in place.
class LockedMemory {
 public:
  explicit LockedMemory(HGLOBAL memory) : memory_(memory), bytes_(GlobalLock(memory)) {}
  LockedMemory(const LockedMemory&) = delete;
  LockedMemory& operator=(const LockedMemory&) = delete;
  ~LockedMemory() {
    if (bytes_) GlobalUnlock(memory_);
  }
  void* bytes() const { return bytes_; }

 private:
  HGLOBAL memory_;
  void* bytes_;
};

// A timer of a window, which posts it WM_TIMER with the timer's id until stopped.
class Timer {
 public:
  Timer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
  Timer(Timer&& other) noexcept
      : window_(other.window_), id_(other.id_), running_(std::exchange(other.running_, false)) {}
  Timer& operator=(Timer&&) = delete;
  ~Timer() { Stop(); }
  // Starts the timer, or starts it over with the new interval.
  bool Start(UINT milliseconds) {
    running_ = SetTimer(window_, id_, milliseconds, nullptr) != 0;
    return running_;
  }
  void Stop() {
    if (std::exchange(running_, false)) KillTimer(window_, id_);
  }
  UINT_PTR id() const { return id_; }

 private:
  HWND window_;
  UINT_PTR id_;
  bool running_ = false;
};

}  // namespace capzelt::win32
