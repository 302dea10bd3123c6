#pragma once
// The region capture: freezes the screen, opens the overlay on it and does what the overlay
// ended with.
#include "capture/capture.h"
#include "capture/last_region.h"
#include "capture/long_capture.h"
#include "capture/overlay.h"
#include "capture/pin.h"
#include "platform/text_painter.h"
#include "platform/window_list.h"

namespace capzelt {

// The overlay window as the platform shows it.
class OverlayWindow {
 public:
  virtual ~OverlayWindow() = default;
  // Shows a borderless, topmost window over `area` of the virtual screen (the rectangle the
  // overlay's picture shows; the window's client coordinates are the picture's), in front,
  // painting overlay.Display(); feeds it the pointer (held from a left or middle press to the
  // release) and the typed keys, repaints its dirty rectangles after each event, and returns
  // when the overlay is closed. Closing the window, or a change of the monitors while it is
  // open, cancels the overlay.
  virtual void ShowModal(RegionOverlay& overlay, const Rect& area) = 0;
};

// The windows that read the text of a selection.
class TextReader {
 public:
  virtual ~TextReader() = default;
  // Reads the text of `picture`, taken from `at` (virtual-screen coordinates), and shows it.
  virtual void ReadText(Bitmap picture, const Rect& at) = 0;
};

struct RegionServices {
  CaptureServices capture;
  OverlayWindow& window;
  platform::WindowList& windows;
  platform::TextPainter& lettering;  // the system's, for the text typed on a selection
  Pins& pins;
  LongCaptureWindow& longCapture;  // where a selection's long capture runs
  TextReader& text;
};

// What the user chose on one overlay that the next one starts with, while the program runs.
struct RegionChoices {
  markup::Style style;  // the colour and width chosen last while editing
  LastRegion last;      // the selection used last (saved, copied, pinned), for Tab and repeats
};

// Freezes the monitors the settings choose ("[Capture] Monitors", read now; `pointer` is where
// the pointer was when the capture was asked for), lets the user select on the overlay and
// saves the selection. Only a failed save and a picture too big for the memory are reported
// (the region balloon); a cancel or an empty selection writes nothing and reports nothing. The
// caller opens one overlay at a time. The magnifier shows unless the settings turn it off.
// A selection may be kept for editing (always, or with Ctrl held at the release, as
// "[Region] Edit" says); it is then saved, copied to the clipboard only, pinned where it was
// selected, or dropped as the user finishes. With "[Region] PickWindow" the top-level windows
// are listed once, before the overlay shows, for a click to take one. C before a press puts the
// colour under the pointer on the clipboard as text instead of saving anything. Tab before a
// press brings back the last region used, where the overlay's picture holds all of it, kept for
// editing; every selection used becomes the last region. With "[Capture] Cursor" the frozen
// screen shows the pointer. A long capture asked for while editing watches the selection's
// rectangle once the overlay has gone. A selection whose text is to be read goes to the reader
// as the frozen screen shows it, without shapes.
void CaptureRegion(const RegionServices& services, RegionChoices& choices, Point pointer);

}  // namespace capzelt
