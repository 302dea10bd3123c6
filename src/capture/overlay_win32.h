#pragma once
// The region overlay's window (class "TForm2"): borderless, topmost, over the captured part of
// the virtual screen, in physical pixels; it feeds the mouse and keyboard to the overlay's logic
// (the arrow keys move the pointer) and paints what changed, with the magnifier and the size
// readout over it.
#include <windows.h>

#include <string>
#include <vector>

#include "capture/overlay.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

class RegionOverlayWindow : public OverlayWindow, private win32::Window {
 public:
  RegionOverlayWindow(HWND owner, std::wstring caption)
      : owner_(owner), caption_(std::move(caption)) {}
  // Shows the window, made at the first call and hidden again at the end of each.
  void ShowModal(RegionOverlay& overlay, const Rect& area) override;
  // The window while an overlay is open, else null.
  HWND OpenWindow() const { return overlay_ ? hwnd() : nullptr; }
  // Closes an open overlay as Esc does, without a selection.
  void Cancel() {
    if (overlay_) overlay_->Cancel();
  }

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void Repaint();  // invalidates what the overlay changed
  void StepPointer(WPARAM key);

  HWND owner_;
  std::wstring caption_;
  RegionOverlay* overlay_ = nullptr;
  Rect area_;  // where the window stays while an overlay is open
  // The points the arrow steps have left since the last move of the mouse itself: the system
  // may still report moves there (Wine does, from key events queued before the step) after a
  // step has put the pointer elsewhere, and they must not undo the steps.
  std::vector<Point> stepTrail_;
  bool StepEcho(int x, int y) const;
};

}  // namespace capzelt
