#pragma once
// A window of ours held in front while a modal loop of its own runs, and the keys handed back
// afterwards to the window the user worked in.
#include <windows.h>

#include <functional>

namespace capzelt::win32 {

class InFront {
 public:
  // Shows `window` and brings it to the front, remembering the window that was there.
  explicit InFront(HWND window);
  // The window the user worked in gets the keys again, whatever lies beneath ours (the system
  // would pick the next window in the order, maybe the taskbar, which then comes up over a
  // full-screen program). Called while ours is still in front, so that the call is ours to
  // make and no other window is activated for a moment. Our own hidden owner, or none: left to
  // the system.
  void HandBack();

 private:
  HWND window_;
  HWND before_;
};

// The messages of every window of the thread, until `done()` or `window` is gone. A WM_QUIT ends
// it and is posted again for the main loop.
void RunModalLoop(HWND window, const std::function<bool()>& done);

}  // namespace capzelt::win32
