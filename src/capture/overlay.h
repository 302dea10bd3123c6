#pragma once
// The region overlay: a frozen, darkened picture of the screen on which the user chooses a
// selection and, when it is kept, edits it before it is saved, copied or pinned. RegionOverlay
// owns the picture and the room the events go to (choosing.h, editing.h) and hands a chosen
// selection over to editing; the window only feeds it events and paints what it reports as
// changed. How the overlay ended, and with which selection, is for the capture that opened it
// (region_capture.h) to act on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/choosing.h"
#include "capture/overlay_canvas.h"
#include "capture/overlay_room.h"
#include "markup/editor.h"
#include "markup/render.h"
#include "platform/input.h"
#include "platform/text_painter.h"

namespace capzelt {

class RegionOverlay {
 public:
  using Button = OverlayButton;
  // Tracking: the cross-hair follows the pointer. Dragging: a selection follows the pointer.
  // Editing: the selection is kept, to be adjusted and drawn on before it is saved or copied.
  // Then it is closed, and later events change nothing: Cancelled, Selected (to be saved),
  // Copied (to the clipboard only), Pinned (to be shown on the screen where it was selected),
  // Long (a long capture of the selection's rectangle to follow, without the shapes) and
  // ColourCopied (the colour under the pointer, as text, to the clipboard).
  enum class State {
    Tracking, Dragging, Editing, Cancelled, Selected, Copied, Pinned, Long, ColourCopied, TextRead
  };

  static constexpr int kDarkening = OverlayCanvas::kDarkening;

  // The work on the picture just grabbed of the screen (32 bits per pixel as Screen::Grab gives
  // it; other depths are widened): starts choosing, with no cross-hair drawn until the first
  // move. `monitors` are the monitors the picture shows, in the picture's coordinates; none: the
  // picture is one monitor.
  explicit RegionOverlay(Bitmap screen, std::vector<platform::Monitor> monitors = {});
  ~RegionOverlay();
  // The rooms point into it.
  RegionOverlay(const RegionOverlay&) = delete;
  RegionOverlay& operator=(const RegionOverlay&) = delete;

  // Choose these before the first event. The magnifier follows the pointer.
  void ShowMagnifier(bool on) { choosing_.magnifier = on; }
  // Choosing a window by pointing at it: `windows` are the top-level windows in the picture's
  // coordinates, topmost first. Until a press the window under the pointer (else its monitor)
  // is outlined and the readout shows its size; a press whose pointer stays inside the drag
  // rectangle until the release selects that rectangle, as a drag would, and leaving the drag
  // rectangle starts an ordinary drag from the press.
  void PickWindows(std::vector<Rect> windows);
  // The system's drag rectangle's size (SM_CXDRAG x SM_CYDRAG) at a monitor's dpi; 4 x 4 until
  // told.
  void DragSize(std::function<Size(int dpi)> size) { choosing_.dragSize = std::move(size); }
  // The last region used (in the picture's coordinates), which Tab before a press brings back
  // as a selection kept for editing, as a release with Ctrl held keeps one; nothing where the
  // picture does not hold all of it.
  void OfferLast(const Rect& last) { choosing_.last = last; }
  // Editing a chosen selection: `always`, every one, else only one released with Ctrl held.
  // `style`: the colour and width chosen last; `text`: the system's lettering for text and step
  // numbers.
  void AllowEditing(bool always, markup::Style style, platform::TextPainter& text);

  // The modifier keys held at the mouse event that follows: Ctrl at a release keeps the
  // selection for editing; while editing, Shift keeps squares and 45° arrows.
  void Modifiers(bool shift, bool ctrl) { keys_ = {shift, ctrl}; }

  // The handlers, with the picture's coordinates; x and y may lie outside it while the pointer
  // is held. Each returns the state after the event. Choosing: a left or middle press starts a
  // selection at (x, y) (anew, during a drag), a right press cancels, a move drags it, and a
  // release with a selection of at least one pixel (the last move's rectangle decides) takes it
  // or keeps it for editing, else cancels. Editing: as markup::Editor says.
  State MouseDown(Button button, int x, int y);
  State MouseMove(int x, int y);
  State MouseUp(Button button, int x, int y);
  State DoubleClick(int x, int y);
  // A virtual key (platform/input.h), with Shift, Ctrl and whether it is a held key's repeat,
  // whatever the keyboard layout types for it: Esc closes without saving; C while choosing and
  // before a press takes the colour of the frozen screen's pixel under the pointer
  // (ColourText); while editing, the editor's keys.
  State Key(int key, bool shift = false, bool ctrl = false, bool repeated = false);
  // The wheel's turn (WM_MOUSEWHEEL's delta, a notch 120, up positive) while editing: the
  // width, with Shift the colour.
  State Wheel(int delta, bool shift);
  // The system took the mouse away (another window took the capture).
  State CaptureLost();
  // Whether an arrow key steps the pointer (ArrowKey) or is the editor's (Key): while editing
  // with no button held it moves the selection.
  bool ArrowStepsPointer(bool buttonHeld) const { return room_->ArrowStepsPointer(buttonHeld); }
  // An arrow key (with Shift ten steps) moves the pointer one pixel that way, kept inside the
  // picture, and the overlay follows it as after a move there. The step starts from the last
  // point the overlay was given, else from (x, y), the system's pointer: a pointer the system
  // has been told to move may not report its new place at once. True when the pointer moved:
  // (x, y) is then where the system's pointer must go.
  bool ArrowKey(int key, bool shift, int& x, int& y);
  // Closes without saving, whatever the state: the window closed, the monitors changed under
  // the picture, or the program is ending.
  void Cancel();

  // The last point the overlay was given, when there was one.
  bool PointerKnown() const { return pointer_.has_value(); }
  Point Pointer() const { return pointer_.value_or(Point{}); }
  // The pointer's shape over `p`.
  markup::Cursor CursorAt(Point p) const { return room_->CursorAt(p); }
  // Where the user asked to type a text, once per request; FinishText hands its text (UTF-8)
  // back when its control closes.
  std::optional<TextRequest> TakeTextRequest() { return room_->TakeTextRequest(); }
  State FinishText(const std::string& utf8);
  // The editing toolbar's buttons; none while choosing.
  std::vector<markup::ToolbarButton> ToolbarButtons() const { return room_->ToolbarButtons(); }
  // The colour and width chosen last, for the next capture.
  markup::Style EditStyle() const { return style_; }

  State state() const { return state_; }
  bool Closed() const { return state_ > State::Editing; }

  // What the overlay shows: the picture's size, 32 bits per pixel (blue, green, red, unused),
  // top row first. Darkened, with the selection undarkened, and while choosing the cross-hair
  // inverted; while editing the shapes, the frame and the handles.
  const Bitmap& Display() const { return canvas_.Display(); }
  // What is painted over Display(), in this order: the outline of the window a click would
  // take (its four sides), the magnifier at the pointer, the selection's size beside it, and
  // while editing the toolbar. Their old and new places are among the dirty rectangles.
  std::vector<Layer> Layers() const;
  std::vector<Rect> TakeDirtyRects() { return canvas_.TakeDirtyRects(); }

  // Once Selected, Copied or Pinned: where the selection lies in the picture (for a selection
  // that was not kept it may reach beyond it), and its picture: the screen's pixels undarkened,
  // white beyond the picture, 32 bits per pixel, with the shapes drawn on it. Once
  // ColourCopied: the colour as "#RRGGBB".
  const Rect& Selection() const { return selection_; }
  // Made at each call, outside the window's handlers: a picture too big for the memory is the
  // capture's to report.
  Bitmap Picture() const;
  const std::string& ColourText() const { return colourText_; }

 private:
  State Follow(const Step& step);
  State Take(const Rect& selection, State ending);

  OverlayCanvas canvas_;
  Choosing::Options choosing_;
  std::unique_ptr<Room> room_;
  State state_ = State::Tracking;
  std::optional<Point> pointer_;
  OverlayKeys keys_;
  platform::WheelNotches wheel_;
  bool editAlways_ = false;
  markup::Style style_;
  std::unique_ptr<markup::ShapeRenderer> renderer_;  // while editing is allowed
  Rect selection_;
  std::string colourText_;
};

}  // namespace capzelt
