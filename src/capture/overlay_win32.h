#pragma once
// The region overlay's window (class "TForm2"): borderless, topmost, over the captured part of
// the virtual screen, in physical pixels; it feeds the mouse and keyboard to the overlay (the
// arrow keys move the pointer), paints what changed, and shows the text box and the toolbar's
// tooltips while a selection is edited.
#include <windows.h>

#include <string>
#include <vector>

#include "capture/pin_win32.h"
#include "capture/region_capture.h"
#include "platform/win32/text_box_win32.h"
#include "platform/win32/tooltips_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

class RegionOverlayWindow : public OverlayWindow, private win32::Window {
 public:
  // `tips`: the toolbar's tooltips, in the order of its commands. `pins` are raised again once
  // an overlay has closed.
  RegionOverlayWindow(HWND owner, std::wstring caption, std::vector<std::wstring> tips,
                      PinBoard& pins)
      : owner_(owner), caption_(std::move(caption)), tips_(std::move(tips)), pins_(pins) {}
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
  void Place(const Rect& area);
  void StepPointer(WPARAM key);
  bool StepEcho(int x, int y) const;
  void MouseMessage(UINT msg, WPARAM wParam, int x, int y);
  void SetCursorAt();
  void CloseText();
  void AfterEvent();  // the text box, the tooltips and the repaint that follow an event

  HWND owner_;
  std::wstring caption_;
  std::vector<std::wstring> tips_;
  PinBoard& pins_;
  win32::TextBox text_;
  win32::Tooltips tooltips_;
  RegionOverlay* overlay_ = nullptr;
  Rect area_;  // where the window stays while an overlay is open
  // The points the arrow steps have left since the last move of the mouse itself: the system
  // may still report moves there (Wine does, from key events queued before the step) after a
  // step has put the pointer elsewhere, and they must not undo the steps.
  std::vector<Point> stepTrail_;
};

}  // namespace capzelt
