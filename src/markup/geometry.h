#pragma once
// The geometry of editing a selection: its handles and what a point on the overlay hits, the
// resizing, moving and key steps that keep it inside the overlay's picture, the Shift
// constraints of the drawing tools, and the outline of the shapes whose form is ours (the
// arrow's head, the step's circle). Coordinates are those of the overlay's picture.
#include <array>
#include <vector>

#include "image/bitmap.h"
#include "markup/shape.h"
#include "platform/desktop.h"

namespace capzelt::markup {

using capzelt::Scaled;
using platform::MonitorAt;

// What a point hits: outside the selection (and clear of its handles), inside it, or one of
// the eight handles, clockwise from the top left.
enum class Hit { Outside, Inside, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

enum class Cursor { Normal, SizeNWSE, SizeNESW, SizeWE, SizeNS, Move, Cross };

struct Handles {
  static constexpr int kSide = 7;   // a handle's square at 100 %
  static constexpr int kFrame = 1;  // the frame around the selection at 100 %
  static constexpr int kGrab = 6;   // beyond a handle that still grabs it, at 100 %

  // The eight squares, in the order of Hit from TopLeft, each wholly outside `selection` so
  // that the selection shows exactly what will be saved: the corners touch its corners
  // diagonally, the others stand in the middle of its sides.
  static std::array<Rect, 8> Squares(const Rect& selection, int dpi);
  // Everything the frame and the handles cover, the selection included: what to repaint when
  // the selection changes.
  static Rect Bounds(const Rect& selection, int dpi);
  // Inside the selection is Inside; outside it, a point within the handles' reach of a side
  // grabs that side, of a corner that corner (so a tiny selection can still be moved and
  // resized); anything further is Outside.
  static Hit HitTest(const Rect& selection, Point p, int dpi);
};

Cursor CursorFor(Hit hit);

// The selection `start` with the side(s) of `handle` dragged by (dx, dy), the sides kept inside
// `area`. A side dragged across the opposite one flips the rectangle: it stays normalised, at
// least one pixel wide and high, and `handle` becomes the handle now under the pointer.
struct Resized {
  Rect selection;
  Hit handle = Hit::Outside;
};
Resized Resize(const Rect& start, Hit handle, int dx, int dy, const Rect& area);

// `start` moved by (dx, dy), stopped at the sides of `area`.
Rect MoveInside(const Rect& start, int dx, int dy, const Rect& area);

// An arrow key while no button is held: moves the selection one pixel (Shift: ten); with Ctrl
// it moves the right side (left and right arrows) or the bottom (up and down) instead, never
// below one pixel. Always inside `area`.
enum class Arrow { Left, Up, Right, Down };
Rect StepByKey(const Rect& selection, Arrow key, bool shift, bool ctrl, const Rect& area);

// Shift while drawing: the corner opposite `anchor` that makes a square (the larger of the two
// distances, toward `p`), and the head that puts an arrow at a multiple of 45°.
Point KeepSquare(Point anchor, Point p);
Point Keep45(Point tail, Point head);

}  // namespace capzelt::markup
