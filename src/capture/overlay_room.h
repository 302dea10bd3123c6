#pragma once
// The rooms of the region overlay: each way of using the overlay (choosing a selection,
// editing a kept one) is an object of its own that takes the overlay's events while it is the
// overlay's room and answers with a Step; the overlay (overlay.h) owns them and hands the
// selection from one to the next.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/overlay_canvas.h"
#include "markup/geometry.h"
#include "markup/toolbar.h"

namespace capzelt {

enum class OverlayButton { Left, Right, Middle };

// The keys held with a mouse event or a key, and whether a key is the system's repeat of one
// held down.
struct OverlayKeys {
  bool shift = false, ctrl = false, repeated = false;
};

// What an event did with the overlay: nothing that closes it (Stay), a selection chosen (for
// the overlay to take or to keep for editing) or one to keep for editing whatever the settings
// (Keep), or one of the ways the overlay ends.
enum class Outcome { Stay, Chosen, Keep, Cancel, Save, Copy, Pin, Long, ReadText, CopyColour };

struct Step {
  Step() = default;
  Step(Outcome o, const Rect& s = {}, std::string c = {})
      : outcome(o), selection(s), colour(std::move(c)) {}
  Outcome outcome = Outcome::Stay;
  Rect selection;      // Chosen, Keep, Save, Copy, Pin, Long, ReadText: in picture coordinates
  std::string colour;  // CopyColour: "#RRGGBB"
};

// Where the user asked to type a text: the text's control opens at `at`, in the lettering's
// height and colour, and may grow to the edges of `room`.
struct TextRequest {
  Point at;
  Rect room;
  int height = 0;
  uint32_t colour = 0;  // 0xRRGGBB
};

class Room {
 public:
  virtual ~Room() = default;
  // While open: Tracking or Dragging (choosing), Editing.
  enum class Phase { Tracking, Dragging, Editing };
  virtual Phase phase() const = 0;

  virtual Step Press(OverlayButton button, Point p, OverlayKeys keys) = 0;
  virtual Step Move(Point p, OverlayKeys keys) = 0;
  virtual Step Release(OverlayButton button, Point p, OverlayKeys keys) = 0;
  // A second left press soon after the first; where it does nothing of its own, a press.
  virtual Step DoubleClick(Point p, OverlayKeys keys) { return Press(OverlayButton::Left, p, keys); }
  // A virtual key (platform/input.h), whatever the keyboard layout types for it; `pointer`: the
  // last point the overlay was given, if any.
  virtual Step Key(int key, OverlayKeys keys, std::optional<Point> pointer) = 0;
  virtual Step Wheel(int notches, OverlayKeys keys) = 0;
  // The system took the mouse away (the capture lost) in the middle of a gesture.
  virtual Step CaptureLost() { return {}; }
  // Whether an arrow key, with a button held or not, steps the system's pointer (else Key
  // takes it).
  virtual bool ArrowStepsPointer(bool buttonHeld) const = 0;
  virtual markup::Cursor CursorAt(Point p) const = 0;
  // The layers over the display, in the order they are painted.
  virtual void AddLayers(std::vector<Layer>& layers) const = 0;
  // The picture of `selection` once the overlay has closed with it.
  virtual Bitmap Picture(const Rect& selection) const = 0;

  // Text typed on a selection: asked once per request, handed back when its control closes.
  virtual std::optional<TextRequest> TakeTextRequest() { return std::nullopt; }
  virtual Step FinishText(const std::string&) { return {}; }
  // The toolbar's buttons, for their tooltips; none where there is no toolbar.
  virtual std::vector<markup::ToolbarButton> ToolbarButtons() const { return {}; }
};

}  // namespace capzelt
