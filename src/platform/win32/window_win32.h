#pragma once
// The base of every window of the program: registers its window class, creates the window,
// routes its messages to the object from WM_NCCREATE on, and runs every handler inside the
// error guard.
#include <windows.h>

#include <exception>
#include <string>

#include "platform/win32/handles_win32.h"

namespace capzelt::win32 {

// Shows an error that escaped an event handler (the application's standard error box). Set
// once at start-up by the application, which knows the words and the title.
using ErrorReport = void (*)(const std::exception_ptr& error);
void SetErrorReport(ErrorReport report);
void ReportError(const std::exception_ptr& error);

// Runs an event handler; an error that escapes it is reported and the message loop goes on.
template <class F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (...) {
    ReportError(std::current_exception());
  }
}

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  HWND hwnd() const { return hwnd_; }

 protected:
  struct Class {
    const wchar_t* name;
    HICON icon = nullptr;  // shared icons (LoadIcon) only
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    UINT style = 0;  // CS_DBLCLKS, say
  };

  Window() = default;
  // Destroys the window, after cutting it off from the object that is going away.
  virtual ~Window();

  // Registers the class on first use and creates the window; throws a Failure
  // (kWindowNotCreated) when the system refuses.
  void Create(const Class& cls, DWORD exStyle, const std::wstring& caption, DWORD style, int x,
              int y, int width, int height, HWND owner);

  // Destroys the window now; its object may make another with Create.
  void Destroy() { window_.Reset(); }

  // The window's messages; what a window does not handle goes to DefWindowProc.
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Detach();

  HWND hwnd_ = nullptr;  // from WM_NCCREATE until WM_NCDESTROY
  WindowHandle window_;  // once creation has succeeded
};

}  // namespace capzelt::win32
