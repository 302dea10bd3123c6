#pragma once
// The region overlay's window (class "TForm2"): borderless, topmost, over the captured part of
// the virtual screen, in physical pixels; it feeds the mouse and keyboard to the overlay's logic
// (the arrow keys move the pointer) and paints what changed, with the magnifier and the size
// readout over it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "capture/overlay.h"
#include "capture/pin_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/text_painter_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

class RegionOverlayWindow : public OverlayWindow, private win32::Window {
 public:
  // `tips`: the toolbar's tooltips, in the order of its commands. `pins` shows the selections
  // pinned.
  // `readText` reads the text of a selection taken from a place on the screen.
  RegionOverlayWindow(HWND owner, std::wstring caption, std::vector<std::wstring> tips,
                      PinBoard& pins, std::function<void(Bitmap, const Rect&)> readText)
      : owner_(owner),
        caption_(std::move(caption)),
        tips_(std::move(tips)),
        pins_(pins),
        readText_(std::move(readText)) {}
  // Shows the window, made at the first call and hidden again at the end of each.
  void ShowModal(RegionOverlay& overlay, const Rect& area) override;
  platform::TextPainter& Lettering() override { return lettering_; }
  markup::Style& KeptStyle() override { return style_; }
  void Pin(Bitmap picture, const Rect& at) override { pins_.Pin(std::move(picture), at); }
  void ReadText(Bitmap picture, const Rect& at) override { readText_(std::move(picture), at); }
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
  void MouseMessage(UINT msg, WPARAM wParam, int x, int y);
  // The text typed on a selection: an edit control of its own, with an input context of its
  // own, at the place the user clicked.
  void OpenText(Point at);
  void CloseText();
  void FitText();
  static LRESULT CALLBACK TextProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void UpdateTips();

  HWND owner_;
  std::wstring caption_;
  std::vector<std::wstring> tips_;
  PinBoard& pins_;
  std::function<void(Bitmap, const Rect&)> readText_;
  platform::Win32TextPainter lettering_;
  markup::Style style_;
  HWND text_ = nullptr;  // the text's edit control while one is open (a child: goes with us)
  win32::Font textFont_;
  Rect textRoom_;  // where the text's control may grow: from its place to the selection's edges
  win32::Brush textBrush_;
  COLORREF textColour_ = 0, textBackground_ = 0;
  HWND tooltip_ = nullptr;
  Rect tipsArea_;  // the toolbar the tooltips were made for
  RegionOverlay* overlay_ = nullptr;
  Rect area_;  // where the window stays while an overlay is open
  // The points the arrow steps have left since the last move of the mouse itself: the system
  // may still report moves there (Wine does, from key events queued before the step) after a
  // step has put the pointer elsewhere, and they must not undo the steps.
  std::vector<Point> stepTrail_;
  bool StepEcho(int x, int y) const;
};

// The WM_PAINT of a window whose client area shows `overlay`'s picture, as the overlay's window
// paints it: the update region's rectangles of Display(), then the layers. Returns how many
// rectangles of Display() it painted.
int PaintOverlay(HWND window, const RegionOverlay& overlay);

}  // namespace capzelt
