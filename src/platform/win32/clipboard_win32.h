#pragma once
// Pictures to the clipboard as CF_DIB and text as CF_UNICODETEXT, rendered at once. Another program may hold the clipboard
// open for a moment: then the copy is tried again by a timer of the owner window, so the
// message loop never waits, for about half a second.
#include <windows.h>

#include <functional>

#include "platform/desktop.h"
#include "platform/win32/handles_win32.h"

namespace capzelt::platform {

class Win32Clipboard : public Clipboard {
 public:
  static constexpr UINT kRetryMs = 100;
  static constexpr int kRetries = 5;

  // `owner` becomes the clipboard's owner and gets the timer's WM_TIMER (id `timerId`), which
  // it hands to Retry. `failed` runs, with what it was, when a picture or a text could not be
  // put on the clipboard at all.
  Win32Clipboard(HWND owner, UINT_PTR timerId, std::function<void(ClipboardContent)> failed)
      : owner_(owner), timer_(owner, timerId), failed_(std::move(failed)) {}

  // A newer picture replaces one that still waits for the clipboard.
  void PutPicture(const Bitmap& picture) override;
  void PutText(const std::string& utf8) override;
  UINT_PTR timerId() const { return timer_.id(); }
  void Retry();

 private:
  void Put();  // what waits, once it is filled
  bool TryPut();  // true once the clipboard holds what waits
  void GiveUp();

  HWND owner_;
  win32::Timer timer_;
  std::function<void(ClipboardContent)> failed_;
  win32::GlobalMemory waiting_;
  UINT format_ = CF_DIB;
  int retriesLeft_ = 0;
};

}  // namespace capzelt::platform
