#pragma once
// Win32 implementations of the hot-key service and the screen, plus the few helpers every
// window of the program shares.
#include <windows.h>

#include <exception>
#include <string>

#include "platform/desktop.h"
#include "platform/window_info.h"

namespace capzelt::platform {

// UTF-8 (our texts) or ANSI (paths, system messages) to UTF-16 for the W functions.
std::wstring Widen(const std::string& text, UINT codePage = CP_UTF8);

// The window that owns the program's message boxes and carries the application title.
void SetApplicationWindow(HWND window, const std::string& title);
HWND ApplicationWindow();

// The standard error box: the text (ANSI) with a full stop added when it lacks one, the
// application title as caption, the error icon and an OK button.
void ShowErrorBox(const std::string& text);

// Runs an event handler; an error that escapes it is reported with the standard error box and
// the message loop goes on.
template <class F>
void RunHandler(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("Unexpected error");
  }
}

class Win32HotKeyService : public HotKeyService {
 public:
  explicit Win32HotKeyService(HWND window) : window_(window) {}
  uint16_t AddAtom(const std::string& name) override;
  void DeleteAtom(uint16_t atom) override;
  bool Register(int id, unsigned modifiers, unsigned key) override;
  void Unregister(int id) override;

 private:
  HWND window_;
};

class Win32Screen : public Screen {
 public:
  int Width() override;
  int Height() override;
  Bitmap Grab(const Rect& area) override;
};

class Win32WindowInfo : public WindowInfo {
 public:
  bool ForegroundWindow(Rect& rect, bool& zoomed) override;
  Rect WorkArea() override;
  Rect DesktopRect() override;
};

}  // namespace capzelt::platform
