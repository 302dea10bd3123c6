#pragma once
// Captures pinned on the screen (class "CapzeltPin"): borderless, top-most tool windows that
// show a picture 1:1 in physical pixels inside a thin frame of their own painting. A drag moves
// one, the wheel zooms it about the pointer, Ctrl+C copies and Ctrl+S saves its picture, Esc or
// a double click closes it; its right-button menu does the same and closes them all.
#include <windows.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/pin.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

class PinBoard;

class PinWindow : private win32::Window {
 public:
  static constexpr int kFrame = 1;  // physical pixels, outside the picture

  PinWindow(PinBoard& board, Bitmap picture, const Rect& at);
  bool IsOpen() const { return hwnd() != nullptr; }
  // Above every other top-most window again, not activated.
  void Raise();
  // The window goes, and the picture with it.
  void Close();

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void Place();  // the window where the view says
  void ToTop();
  void Command(UINT id);
  void ShowMenu(LPARAM at);
  POINT OnScreen(LPARAM client) const;

  PinBoard& board_;
  Bitmap picture_;
  PinView view_;
  bool pressed_ = false, dragging_ = false;
  POINT press_ = {};     // where the left button went down, on the screen
  Point pressCorner_;    // the window's top left then
  int wheel_ = 0;        // the wheel's turn not yet a whole notch
  std::optional<win32::Timer> raiseAgain_;
  int raisesLeft_ = 0;
};

class PinBoard {
 public:
  // The right-button menu's items, in this order: copy, save, read the text, close, close all.
  // `readText` reads the text of a pin's picture, shown at a place on the screen.
  PinBoard(HWND owner, std::wstring caption, std::vector<std::wstring> menu,
           const CaptureServices& services, std::function<void(Bitmap, const Rect&)> readText)
      : owner_(owner),
        caption_(std::move(caption)),
        menu_(std::move(menu)),
        services_(services),
        readText_(std::move(readText)) {}

  // Shows a new pin of `picture` with its top left pixel at `at`'s, without taking the
  // foreground.
  void Pin(Bitmap picture, const Rect& at);
  void CloseAll();
  // Every pin above the other top-most windows again: a top-most window brought to the front
  // (a full-screen program given the keys back after an overlay) would cover them.
  void Raise();

 private:
  friend class PinWindow;
  HWND owner_;
  std::wstring caption_;
  std::vector<std::wstring> menu_;
  CaptureServices services_;
  std::function<void(Bitmap, const Rect&)> readText_;
  // Closed pins stay until the next pin is made: a pin closes from inside its own handlers.
  std::list<std::unique_ptr<PinWindow>> pins_;
};

}  // namespace capzelt
