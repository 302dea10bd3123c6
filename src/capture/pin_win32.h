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
#include <utility>
#include <vector>

#include "capture/capture.h"
#include "capture/pin.h"
#include "platform/input.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt {

class PinBoard;

class PinWindow : private win32::Window {
 public:
  static constexpr wchar_t kClassName[] = L"CapzeltPin";
  static constexpr int kFrame = 1;  // physical pixels, outside the picture

  PinWindow(PinBoard& board, Bitmap picture, const Rect& at);
  bool IsOpen() const { return hwnd() != nullptr; }
  // Above every other top-most window again, not activated, and again for a second after.
  void Raise();
  // No more of those raises.
  void StopRaising();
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
  Rect stillClick_;      // the press's drag rectangle: a click while the pointer stays inside
  platform::WheelNotches wheel_;
  std::optional<win32::Timer> raiseAgain_;
  int raisesLeft_ = 0;
};

class PinBoard : public Pins {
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
  void Pin(Bitmap picture, const Rect& at) override;
  void CloseAll();
  // Every pin above the other top-most windows again: a top-most window brought to the front
  // (a full-screen program given the keys back after an overlay) would cover them. Under a
  // hold, when the last hold ends.
  void Raise();

  // While one of the program's full-screen or modal windows is open (the region overlay and
  // whatever else covers the screen for a while), nothing of ours but that window's own
  // tooltips and boxes may come above it: a pin raised then would hide part of a frozen
  // picture and take the clicks meant for it. A hold stops the pins' raising from its start
  // to its end; the one who opens such a window holds the board for as long as it is open.
  class Hold {
   public:
    explicit Hold(PinBoard& board);
    Hold(Hold&& other) noexcept : board_(std::exchange(other.board_, nullptr)) {}
    Hold& operator=(Hold&&) = delete;
    ~Hold();

   private:
    PinBoard* board_;
  };
  [[nodiscard]] Hold HoldDown() { return Hold(*this); }

 private:
  friend class PinWindow;
  bool Held() const { return holds_ > 0; }
  HWND owner_;
  std::wstring caption_;
  std::vector<std::wstring> menu_;
  CaptureServices services_;
  std::function<void(Bitmap, const Rect&)> readText_;
  // Closed pins stay until the next pin is made: a pin closes from inside its own handlers.
  std::list<std::unique_ptr<PinWindow>> pins_;
  int holds_ = 0;
  bool raiseDue_ = false;  // a Raise asked under a hold
};

}  // namespace capzelt
