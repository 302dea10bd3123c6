#pragma once
// Choosing a selection on the region overlay: the cross-hair follows the pointer over the
// darkened screen, a drag (left or middle button) selects the rectangle from its press to its
// last move, the magnifier and the size readout follow, a click may take the window under the
// pointer, and C takes the colour under it.
#include <functional>
#include <optional>
#include <vector>

#include "capture/overlay_room.h"

namespace capzelt {

class Choosing : public Room {
 public:
  struct Options {
    bool magnifier = false;
    // Picking a window by a click: `windows` (the top-level windows in the picture's
    // coordinates, topmost first) are outlined under the pointer, else its monitor.
    bool picking = false;
    std::vector<Rect> windows;
    // SM_CXDRAG x SM_CYDRAG at a monitor's dpi.
    std::function<Size(int dpi)> dragSize = [](int) { return Size{4, 4}; };
    // The last region used, in the picture's coordinates, for Tab to bring back.
    std::optional<Rect> last;
  };
  // `options` may still change until the first event.
  Choosing(OverlayCanvas& canvas, const Options& options);

  Phase phase() const override { return dragging_ ? Phase::Dragging : Phase::Tracking; }
  // A left or middle press starts a selection (anew, during a drag); a right one cancels.
  Step Press(OverlayButton button, Point p, OverlayKeys keys) override;
  Step Move(Point p, OverlayKeys keys) override;
  // Chosen when the last move left a selection of at least one pixel (its rectangle, not the
  // release point, decides) or a click took the outlined window, else Cancel.
  Step Release(OverlayButton button, Point p, OverlayKeys keys) override;
  // Esc cancels; C (without Ctrl) before a press takes the frozen screen's colour at `pointer`;
  // Tab before a press brings the last region back to be kept (Keep) where the picture holds
  // all of it.
  Step Key(int key, OverlayKeys keys, std::optional<Point> pointer) override;
  Step Wheel(int, OverlayKeys) override { return {}; }
  bool ArrowStepsPointer(bool) const override { return true; }
  markup::Cursor CursorAt(Point) const override { return markup::Cursor::Cross; }
  void AddLayers(std::vector<Layer>& layers) const override;
  Bitmap Picture(const Rect& selection) const override;

 private:
  void InvertCrossHair(Point p);
  void ShowBright(const Rect& shown);
  void FollowPointer(Point p);
  void SetOutline(const std::optional<Rect>& target, int dpi);

  OverlayCanvas& canvas_;
  const Options& options_;
  bool dragging_ = false;
  Point start_;  // where the selecting button went down
  Rect dragRect_;  // the press's
  std::optional<Point> cross_;  // the cross-hair as drawn
  Rect selection_;  // from the press point to the last move; may reach beyond the picture
  Rect bright_;     // the part shown undarkened: selection_ cut to the picture
  bool pickPending_ = false;  // pressed, and the pointer has not left the drag rectangle
  bool outlineShown_ = false;
  Rect outlined_;
  int outlineDpi_ = 0;
  std::vector<PlacedPicture> outline_;  // its sides
  PlacedPicture magnifier_;
  ReadoutLayer readout_;
};

// The four sides of the outline of `target` at `dpi`: a frame just outside it, a line of the
// mark colour outside a white one, so that it shows on light and dark alike; where it would leave
// `picture` (a maximised window, a monitor) it goes just inside instead. Each side with its place.
std::vector<std::pair<Rect, Bitmap>> OutlineSides(const Rect& target, int dpi, const Rect& picture);

}  // namespace capzelt
