#pragma once
// The long capture's windows: a thin frame just outside the rectangle watched (four strips of
// class "CapzeltLongFrame") and the panel (class "CapzeltLongPanel"), a small top-most window
// with the picture so far, its size, a notice and three buttons. The window beneath keeps the
// keyboard: the buttons take no focus and the panel gives the foreground straight back; only
// Enter and Esc are taken, as hot keys of the panel's, while it shows.
#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "capture/long_capture.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

struct LongCaptureTexts {
  std::wstring caption, autoScroll, stopScroll, done, cancel, tooFast, full;
};

class LongCaptureRoom : public LongCaptureWindow, private win32::Window {
 public:
  static constexpr int kFrame = 2;  // the frame's width, physical pixels outside the rectangle

  LongCaptureRoom(HWND owner, LongCaptureTexts texts);
  ~LongCaptureRoom() override;
  void PanelSize(int dpi, int& width, int& height, int& gap) override;
  End Run(LongCapture& capture, const LongPlacement& placement) override;
  // The panel while a long capture runs, else null.
  HWND OpenWindow() const { return capture_ ? hwnd() : nullptr; }
  // Ends a running long capture as 取消 does.
  void Cancel() {
    if (capture_) end_ = End::Cancelled;
  }

 private:
  enum Control { kAuto = 101, kDone, kCancel, kSize, kNotice };
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void MakePanel(const LongPlacement& placement, int dpi);
  void Grab();
  void Notch();
  void Command(int id);
  void ShowState();  // the size, the notice and the auto-scroll button's text
  void Paint();
  void GiveBackForeground();
  static LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  HWND owner_;
  LongCaptureTexts texts_;
  class Strip;
  std::array<std::unique_ptr<Strip>, 4> frame_;
  std::array<HWND, 5> controls_ = {};  // children: go with the panel
  win32::Font font_;
  LongCapture* capture_ = nullptr;
  Rect watched_, previewArea_;
  Bitmap preview_;
  HWND beneath_ = nullptr;  // the window that keeps the keyboard
  std::optional<End> end_;
  ULONGLONG nextGrab_ = 0;
  std::wstring shownSize_;
  LongCapture::Notice shownNotice_ = LongCapture::Notice::None;
  bool shownAuto_ = false;
  int dpi_ = 96;  // of the monitor the panel was last sized for
};

}  // namespace capzelt
