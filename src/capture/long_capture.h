#pragma once
// The long capture: a rectangle of the screen watched while the user (or auto-scroll) scrolls
// what lies under it, stitched into one tall picture that is saved as a region capture is. The
// logic of the watch, of auto-scroll and of the panel's place lives here; the window (the frame
// around the rectangle, the panel with its buttons, the timer, the posted wheel) is glue.
#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "capture/stitch.h"
#include "platform/desktop.h"

namespace capzelt {

// Where the panel goes, outside the rectangle and its frame (`gap` pixels around it): beside
// the rectangle on its monitor (right, left, below, above) where the work area has room, else
// in the corner of another monitor's work area farthest from it, else at the bottom of
// the rectangle, which then loses the panel's height (and the gap) there.
struct LongPlacement {
  Rect capture;  // the rectangle watched
  Rect panel;
};
LongPlacement PlacePanel(const std::vector<platform::Monitor>& monitors, const Rect& rect,
                         int panelWidth, int panelHeight, int gap);

class LongCapture {
 public:
  // Grabs back to back while the content moves and for this long after a change; otherwise
  // every kIdleGrab ms.
  static constexpr int kBusyAfterChange = 1000;
  static constexpr int kIdleGrab = 240;
  // After a notch, how long a picture that stays as it was is taken for "not scrolled yet".
  static constexpr int kNotchResponse = 400;

  enum class Notice { None, TooFast, Full };
  struct Reply {
    bool pictureChanged = false;
    bool notch = false;  // scroll the window under the rectangle's centre by one notch now
    int nextGrab = 0;    // milliseconds until the next grab
  };

  // Watches `rect` (virtual-screen coordinates) of `screen`, whose monitors are `monitors`.
  LongCapture(platform::Screen& screen, const Rect& rect, std::vector<platform::Monitor> monitors,
              int maxHeight = Stitcher::kMaxHeight);

  // One grab of the rectangle, at `now` (milliseconds). A picture too big for the memory
  // stops the capture as the height limit does.
  Reply Watch(int64_t now);
  // Auto-scroll on (true: scroll a notch now) or off.
  bool StartAutoScroll(int64_t now);
  void StopAutoScroll() { autoScroll_ = false; }
  bool AutoScrolling() const { return autoScroll_; }

  Notice notice() const { return notice_; }
  const Bitmap& Picture() const { return stitcher_.Picture(); }
  int Width() const { return rect_.Width(); }
  int Height() const { return stitcher_.Height(); }
  Bitmap Finish() { return stitcher_.Finish(); }

 private:
  void AfterNotch(const Stitcher::Step& step, int64_t now, Reply& reply);

  platform::Screen& screen_;
  Rect rect_;
  std::vector<platform::Monitor> monitors_;
  Stitcher stitcher_;
  Notice notice_ = Notice::None;
  int64_t lastChange_ = INT64_MIN / 2;
  bool autoScroll_ = false;
  int64_t notchAt_ = 0;
  int nothingNew_ = 0;  // notches in a row that brought nothing
  int notchRows_ = 0;   // what the notch before brought
};

// The long capture's window, as the platform shows it.
class LongCaptureWindow {
 public:
  enum class End { Done, Cancelled };
  virtual ~LongCaptureWindow() = default;
  // The panel's outer size in pixels on a monitor at `dpi`, and the frame's distance outside
  // the rectangle.
  virtual void PanelSize(int dpi, int& width, int& height, int& gap) = 0;
  // Shows the frame and the panel, watches until the user ends it (or the program or a change
  // of the monitors does: Cancelled) and takes everything away again.
  virtual End Run(LongCapture& capture, const LongPlacement& placement) = 0;
};

// The long capture of `rect`: saved as a region capture is when the user says done; a picture
// that does not fit in memory is reported as the region's failure.
void CaptureLong(const CaptureServices& services, LongCaptureWindow& window, const Rect& rect);

}  // namespace capzelt
