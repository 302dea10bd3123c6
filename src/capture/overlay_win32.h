#pragma once
// The region overlay's window: borderless, topmost, over the whole primary screen; it feeds the
// mouse and keyboard to the overlay's logic and paints what changed.
#include <windows.h>

#include "capture/overlay.h"

namespace capzelt {

class TForm2 : public OverlayWindow {
 public:
  explicit TForm2(HWND owner) : owner_(owner) {}
  void ShowModal(RegionOverlay& overlay) override;
  // The overlay window while one is open, else null.
  static HWND OpenWindow() { return open_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Repaint();  // invalidates what the overlay changed

  static HWND open_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  RegionOverlay* overlay_ = nullptr;
};

}  // namespace capzelt
