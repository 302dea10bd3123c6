#pragma once
// The count-down before a delayed capture: a small window with the seconds left beside where
// the pointer was. It never takes the foreground or the keys (the user's program keeps them for
// its menus and tooltips); a click on it cancels the capture.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "capture/pin_win32.h"
#include "image/geometry.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

class CountDownWindow : private win32::Window {
 public:
  CountDownWindow(HWND owner, std::wstring caption)
      : owner_(owner), caption_(std::move(caption)) {}
  // Shows `seconds` (1 or more) beside `pointer` and counts down, holding `pins` down until it
  // ends; at 0 the window is hidden, the hiding waited for, and then `done` runs. A count-down
  // already running is replaced.
  void Start(int seconds, Point pointer, PinBoard::Hold pins, std::function<void()> done);
  // Ends a running count-down without its capture.
  void Cancel();
  bool Running() const { return left_ > 0; }

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void Hide();

  HWND owner_;
  std::wstring caption_;
  int left_ = 0;  // seconds
  std::function<void()> done_;
  std::optional<PinBoard::Hold> pins_;
  std::optional<win32::Timer> tick_;
  win32::Font font_;
};

}  // namespace capzelt
