#pragma once
// The windows that show the text read in a picture (class "CapzeltText"): a window of its own,
// on the taskbar and in Alt+Tab, with the picture, the text in an editable box and the buttons
// copy and close. It reads on a thread of its own; closing it stops the reading.
#include <windows.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "ocr/reading.h"
#include "platform/win32/clipboard_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/window_win32.h"

namespace capzelt::ocr {

struct TextWindowTexts {
  std::wstring caption, copy, close, reading, nothing;
};

class TextWindows;

class TextWindow : private win32::Window {
 public:
  // Shows the window on the monitor of `selection` (virtual-screen coordinates), in front, and
  // starts reading `picture`.
  TextWindow(TextWindows& board, Bitmap picture, const Rect& selection);
  bool IsOpen() const { return hwnd() != nullptr; }
  void Close();

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void LayOut();
  void Paint();
  void ShowText();
  void Copy();
  static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  TextWindows& board_;
  Bitmap picture_;
  HWND text_ = nullptr, copy_ = nullptr, close_ = nullptr;  // children: go with the window
  win32::Font font_;
  int dpi_ = 96;
  std::unique_ptr<platform::Win32Clipboard> clipboard_;
  std::unique_ptr<BackgroundReading> reading_;
};

class TextWindows {
 public:
  // `copyFailed` runs when the text could not be put on the clipboard.
  TextWindows(TextWindowTexts texts, std::function<void()> copyFailed)
      : texts_(std::move(texts)), copyFailed_(std::move(copyFailed)) {}
  ~TextWindows();
  // A new window that reads `picture`, taken from `selection` on the screen.
  void Open(Bitmap picture, const Rect& selection);
  void CloseAll();

 private:
  friend class TextWindow;
  void Finishing(std::unique_ptr<BackgroundReading> reading);

  TextWindowTexts texts_;
  std::function<void()> copyFailed_;
  // Closed windows stay until the next is made: a window closes from inside its own handlers.
  std::list<std::unique_ptr<TextWindow>> windows_;
  // Readings of closed windows, cancelled, until their threads have ended.
  std::vector<std::unique_ptr<BackgroundReading>> finishing_;
};

}  // namespace capzelt::ocr
