#pragma once
// The region capture: a frozen, darkened picture of the screen on which the user drags
// the rectangle to save. RegionOverlay is the logic and the pixels of the overlay window; the
// window itself only feeds it events and paints what it reports as changed.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture.h"
#include "image/bitmap.h"
#include "markup/editor.h"
#include "markup/render.h"
#include "platform/text_painter.h"
#include "platform/window_list.h"

namespace capzelt {

// `area` of `source` (bytes per pixel a whole number) in a new picture of the same depth and
// palette, white where the area leaves the source.
Bitmap CopyArea(const Bitmap& source, const Rect& area);

class RegionOverlay {
 public:
  enum class Button { Left, Right, Middle };
  // Tracking: the cross-hair follows the pointer. Dragging: a selection follows the pointer.
  // Editing: the selection is kept, to be adjusted and drawn on before it is saved or copied.
  // Cancelled, Selected (to be saved), Copied (to the clipboard only), Pinned (to be shown on
  // the screen where it was selected) and ColourCopied (the colour under the pointer, as text,
  // to the clipboard) and TextRead (the frozen screen's pixels of the selection, without the
  // shapes, to have their text read): the overlay is closed; later events change nothing.
  enum class State {
    Tracking, Dragging, Editing, Cancelled, Selected, Copied, Pinned, ColourCopied, TextRead
  };

  static constexpr int kEsc = 27;
  // The arrow keys' codes, as the system's virtual keys.
  static constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
  static constexpr int kDarkening = 64;  // subtracted from every channel of the shown picture

  // The work on the picture just grabbed of the screen (32 bits per pixel as
  // Screen::Grab gives it; other depths are widened): the frozen copy and its darkened display.
  // Starts tracking, with no cross-hair drawn until the first move. `monitors` are the
  // monitors the picture shows, in the picture's coordinates; none: the picture is one monitor.
  explicit RegionOverlay(Bitmap screen, std::vector<platform::Monitor> monitors = {});

  // The handlers, with the screen's coordinates; x and y may lie outside the screen
  // while the pointer is held. Each returns the state after the event.
  // Left or middle press: the cross-hair goes and a selection starts at (x, y); a press during
  // a drag starts it anew. Right press: close without saving.
  State MouseDown(Button button, int x, int y);
  // Dragging: the selection becomes the rectangle between the press point and (x, y).
  // Tracking: the cross-hair moves to (x, y).
  State MouseMove(int x, int y);
  // Any button, anywhere: close. Selected when the last move left a selection of at least one
  // pixel (its rectangle, not the release point, decides), else Cancelled. When editing is
  // allowed for every release, or for this one (Ctrl is held), such a selection is kept for
  // editing instead, cut to the picture.
  State MouseUp(Button button, int x, int y);
  // Esc (character 27) closes without saving. C (either case) before a press takes the colour
  // of the frozen screen's pixel under the pointer (see ColourText); other keys do nothing.
  State KeyPress(int key);
  // An arrow key (with Shift ten steps) moves the pointer one pixel that way, kept inside the
  // screen, and the overlay follows it as after a move there. The step starts from the last
  // point the overlay was given, else from (x, y), the system's pointer: a pointer the system
  // has been told to move may not report its new place at once. True when the pointer moved:
  // (x, y) is then where the system's pointer must go.
  bool ArrowKey(int key, bool shift, int& x, int& y);
  // The last point the overlay was given, when there was one.
  bool PointerKnown() const { return pointerKnown_; }
  Point Pointer() const { return {pointerX_, pointerY_}; }

  // Whether the magnifier follows the pointer; choose before the first event.
  void ShowMagnifier(bool on) { magnifierOn_ = on; }

  // Choosing a window by pointing at it; choose before the first event. `windows`: the
  // top-level windows in the picture's coordinates, topmost first. Until a press the window
  // under the pointer (else its monitor) is outlined and the readout shows its size; a press
  // whose pointer stays inside the drag rectangle until the release selects that rectangle,
  // as a drag would, and leaving the drag rectangle starts an ordinary drag from the press.
  void PickWindows(std::vector<Rect> windows);
  // The system's drag rectangle's size (SM_CXDRAG x SM_CYDRAG); 4 x 4 until told.
  void DragSize(int width, int height) { dragWidth_ = width, dragHeight_ = height; }
  // The rectangle a click would take while picking; none when not picking or once a drag or
  // the editing has begun.
  std::optional<Rect> Outlined() const {
    return outlineShown_ ? std::optional(outlined_) : std::nullopt;
  }
  // Once ColourCopied: the colour as "#RRGGBB".
  const std::string& ColourText() const { return colourText_; }

  // The modifier keys held at the mouse event that follows: Ctrl at a release keeps the
  // selection for editing; while editing, Shift keeps squares and 45° arrows.
  void Modifiers(bool shift, bool ctrl) { mods_ = {shift, ctrl}; }

  // Editing a kept selection; choose before the first event. `always`: every release that
  // leaves a selection keeps it, else only one with Ctrl held. `style`: the colour and width
  // chosen last; `text`: the system's lettering for text and step numbers.
  void AllowEditing(bool always, markup::Style style, platform::TextPainter& text);
  // While editing (else they do nothing): a key (the system's virtual key, with Shift and
  // Ctrl), the wheel (notches up positive) and a double click.
  State EditKey(int key, bool shift, bool ctrl);
  State Wheel(int notches, bool shift);
  State DoubleClick(int x, int y);
  // The place where the user asked to type a text, once per request; the text's control
  // opens there, and FinishText hands its text (UTF-8) back when it closes.
  std::optional<Point> TakeTextRequest();
  State FinishText(const std::string& utf8);
  // While editing: the editor (its selection, tool, toolbar and pointer shapes), else null.
  const markup::Editor* Editor() const { return editor_ ? &*editor_ : nullptr; }
  // The colour and width chosen last, for the next capture.
  markup::Style EditStyle() const { return editor_ ? editor_->style() : style_; }

  // What is painted over Display(), in this order, each a picture and where it goes: the
  // outline of the window a click would take (its four sides), the magnifier at the pointer,
  // while dragging or editing the selection's size beside it, and while editing the toolbar.
  // Never part of Display(); their old and new places are among the dirty rectangles.
  struct Layer {
    Rect area;
    const Bitmap* picture;
  };
  std::vector<Layer> Layers() const;
  // Closes without saving, whatever the state: the monitors changed under the picture, or the
  // program is ending.
  void Cancel() {
    if (!Closed()) state_ = State::Cancelled;
  }

  State state() const { return state_; }
  bool Closed() const {
    return state_ == State::Cancelled || state_ == State::Selected || state_ == State::Copied ||
           state_ == State::Pinned || state_ == State::ColourCopied || state_ == State::TextRead;
  }

  // What the overlay shows: the screen's size, 32 bits per pixel (blue, green, red, unused),
  // top row first. Darkened, with the selection undarkened and the cross-hair inverted.
  const Bitmap& Display() const { return display_; }
  // The parts of Display() changed since the last call (the whole of it after construction),
  // inside the screen, none empty; those that overlap or adjoin are merged where their box adds
  // little (MergeDirty). Paint these, not their bounding box: a cross-hair move changes two rows
  // and two columns.
  std::vector<Rect> TakeDirtyRects();

  // The undarkened picture of the screen, as grabbed.
  const Bitmap& ScreenBitmap() const { return frozen_; }
  // The cross-hair as last drawn; -1, -1 before the first.
  int CrossX() const { return crossX_; }
  int CrossY() const { return crossY_; }
  bool CrossHairShown() const { return crossShown_; }
  // While dragging: the rectangle from the press point to the last move's point (empty before
  // the first move); it may reach beyond the screen.
  Rect SelectionRect() const { return selection_; }
  // Once Pinned or TextRead: where the selection lay in the picture.
  Rect PinnedRect() const { return editor_ ? editor_->selection() : Rect{}; }
  // Once Selected, Copied or Pinned: the selection's picture, the screen's pixels undarkened, white
  // where the rectangle leaves the screen, at the grabbed picture's depth, with the shapes
  // drawn on it; once TextRead the same without the shapes.
  const Bitmap& Selection() const { return picture_; }
  Bitmap TakeSelection() { return std::move(picture_); }

 private:
  Rect PictureRect() const { return {0, 0, frozen_.width, frozen_.height}; }
  platform::Monitor MonitorUnder(int x, int y) const;
  void DrawCrossHair(int x, int y);
  void ShowBright(const Rect& shown);
  void Darken(const Rect& r);
  void Brighten(const Rect& r);
  void Dirty(const Rect& r);
  void FollowPointer(int x, int y);
  void Outline(const std::optional<Rect>& target, int dpi);
  State Select(const Rect& selection);
  // Editing (overlay_edit.cpp).
  void StartEditing(const Rect& selection);
  State Apply(const markup::Editor::Reply& reply);
  void Redraw(const Rect& r);
  void FollowEditor();
  Bitmap EditedSelection();

  Bitmap frozen_;
  Bitmap display_;
  std::vector<platform::Monitor> monitors_;
  std::vector<Rect> dirty_;
  State state_ = State::Tracking;
  int startX_ = 0, startY_ = 0;  // where the selecting button went down
  int crossX_ = -1, crossY_ = -1;
  bool crossShown_ = false;
  Rect selection_;  // from the press point to the last move
  Rect bright_;     // the part of the screen shown undarkened: selection_ cut to the screen
  Bitmap picture_;

  bool magnifierOn_ = false;
  bool pointerKnown_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  Rect magnifierArea_;  // empty while there is none
  Bitmap magnifier_;
  bool picking_ = false;
  std::vector<Rect> windows_;
  int dragWidth_ = 4, dragHeight_ = 4;
  bool pickPending_ = false;  // pressed, and the pointer has not left the drag rectangle
  bool outlineShown_ = false;
  Rect outlined_;
  int outlineDpi_ = 0;
  std::vector<Layer> outlineLayers_;
  std::vector<Bitmap> outlineSides_;
  std::string colourText_;
  Rect readoutArea_;
  std::string readoutText_;
  Bitmap readout_;

  markup::Editor::Modifiers mods_;
  bool editAlways_ = false;
  markup::Style style_;
  std::unique_ptr<ShapeRenderer> renderer_;  // while editing is allowed
  std::optional<markup::Editor> editor_;
  std::optional<Point> textRequest_;
  struct ToolbarLook {
    Rect area;
    Tool tool = Tool::None;
    int colour = -1, width = -1;
    bool canUndo = false, canRedo = false;
    bool operator==(const ToolbarLook& o) const {
      return area == o.area && tool == o.tool && colour == o.colour && width == o.width &&
             canUndo == o.canUndo && canRedo == o.canRedo;
    }
  };
  ToolbarLook toolbarLook_;
  Rect toolbarArea_;
  Bitmap toolbar_;
};

// The overlay window as the platform shows it.
class OverlayWindow {
 public:
  virtual ~OverlayWindow() = default;
  // Shows a borderless, topmost window over `area` of the virtual screen (the rectangle the
  // overlay's picture shows; the window's client coordinates are the picture's), in front,
  // painting overlay.Display(); feeds it the pointer (held from a left or middle press to the
  // release) and the typed keys, repaints its dirty rectangles after each event, and returns
  // when the overlay is closed or the window is closed otherwise. A change of the monitors
  // while it is open cancels the overlay.
  virtual void ShowModal(RegionOverlay& overlay, const Rect& area) = 0;
  // The system's lettering, for the text typed on a selection.
  virtual platform::TextPainter& Lettering() = 0;
  // The colour and width chosen last while editing, kept for the next overlay.
  virtual markup::Style& KeptStyle() = 0;
  // Once ShowModal has returned: shows `picture` pinned on the screen, 1:1, at `at` (virtual
  // screen coordinates), until the user closes it.
  virtual void Pin(Bitmap picture, const Rect& at) = 0;
  // Once ShowModal has returned: reads the text of `picture`, taken from `at` (virtual screen
  // coordinates), and shows it.
  virtual void ReadText(Bitmap picture, const Rect& at) = 0;
};

// Freezes the monitors the settings choose ("[Capture] Monitors", read now; `pointer` is where
// the pointer was when the capture was asked for), lets the user select on the overlay and
// saves the selection. Only a failed save and a picture too big for the memory are reported
// (the region balloon); a cancel or an empty selection writes nothing and reports nothing. The
// caller opens one overlay at a time. The magnifier shows unless the settings turn it off.
// A selection may be kept for editing (always, or with Ctrl held at the release, as
// "[Region] Edit" says); it is then saved, copied to the clipboard only, or dropped as the user
// finishes. With "[Region] PickWindow" the top-level windows are listed from `windows` once,
// before the overlay shows, for a click to take one. C before a press puts the colour under the
// pointer on the clipboard as text instead of saving anything. A selection pinned while editing
// goes to the window's Pin, where it was selected, with nothing saved.
void CaptureRegion(const CaptureServices& services, OverlayWindow& window,
                   platform::WindowList& windows, Point pointer);

}  // namespace capzelt
