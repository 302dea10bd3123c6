#pragma once
// The desktop services the captures and hot keys need: system-wide hot keys and atoms, the
// monitors and their pixels, and the notices the user is given.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace capzelt::platform {

// One monitor of the virtual screen, in physical pixels (origin at the primary monitor's top
// left; other monitors may lie at negative coordinates).
struct Monitor {
  Rect area;
  Rect workArea;  // without the taskbar and other app bars
  int dpi = 96;   // 96 is 100 %
  bool primary = false;

  // Where windows go: the work area, else (unknown) the whole monitor.
  const Rect& Room() const { return workArea.Empty() ? area : workArea; }
};

// The monitor that shows the largest part of `r`, else the one nearest to it, as Windows
// chooses the monitor of a window; null when there is none.
const Monitor* MonitorOf(const std::vector<Monitor>& monitors, const Rect& r);
// The monitor that shows `p`, else the nearest one (MONITOR_DEFAULTTONEAREST); null when there
// is none.
const Monitor* MonitorAt(const std::vector<Monitor>& monitors, Point p);
// MonitorAt, with `whole` as one monitor at 100 % when there are none.
Monitor MonitorAt(const std::vector<Monitor>& monitors, Point p, const Rect& whole);
// The drag rectangle (input.h's DragRect) of a press at `press`: the system's size, asked by
// `size` at the scale of the monitor under the press (100 % when there are none). A program
// aware of each monitor's scale is told the system's size at the system's scale otherwise.
Rect DragRectAt(Point press, const std::vector<Monitor>& monitors,
                const std::function<Size(int dpi)>& size);

class HotKeyService {
 public:
  virtual ~HotKeyService() = default;
  virtual uint16_t AddAtom(const std::string& name) = 0;  // 0 when the table is full
  virtual void DeleteAtom(uint16_t atom) = 0;
  virtual bool Register(int id, unsigned modifiers, unsigned key) = 0;
  virtual void Unregister(int id) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  // The monitors as they are now, in the system's order; asked anew at every call, since a
  // monitor may be added, removed or moved at any time.
  virtual std::vector<Monitor> Monitors() = 0;
  // A picture of `area` (virtual-screen coordinates) with the parts `shown` (inside `area`,
  // each on one monitor) copied from the screen and the rest white: between monitors the screen
  // device holds pixels no monitor shows. Throws std::bad_alloc when the picture cannot be
  // allocated and a Failure (kOutOfResources) when the system refuses the copy.
  virtual Bitmap Grab(const Rect& area, const std::vector<Rect>& shown) = 0;
};

// What was to go onto the clipboard: a capture's picture, or a text (the colour under the
// pointer).
enum class ClipboardContent { Picture, Text };

// The clipboard, for pictures and text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts a copy of the picture on the clipboard in place of what is there; never throws. When
  // another program holds the clipboard the copy is made later; the application hears of a
  // copy that could not be made at all.
  virtual void PutPicture(const Bitmap& picture) = 0;
  // The same for text (UTF-8), as Unicode text.
  virtual void PutText(const std::string& utf8) = 0;
};

// The captures; each has its hot key. The last region again is saved as a region is.
enum class CaptureKind { FullScreen, ActiveWindow, Region, LastRegion };

// What the user is told; the application chooses the words and the way (box or balloon).
class Notifier {
 public:
  virtual ~Notifier() = default;
  // The capture's hot key is taken by another program.
  virtual void HotKeyRefused(CaptureKind capture) = 0;
  // The capture's picture could not be saved (or there was nothing to capture).
  virtual void CaptureFailed(CaptureKind capture) = 0;
  // A picture was saved as the file `path`, complete; only when the
  // settings ask for the notice.
  virtual void PictureSaved(const std::wstring& path) = 0;
};

}  // namespace capzelt::platform
