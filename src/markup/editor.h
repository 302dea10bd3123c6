#pragma once
// Editing a selection on the region overlay: adjusting it, drawing shapes on it, and the keys
// and toolbar that finish it. The editor is fed the overlay's events in its picture's
// coordinates and answers with what to do and which rectangles to repaint; it owns no pixels
// and no windows (the overlay paints, the glue owns the text's edit control).
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "markup/geometry.h"
#include "markup/history.h"
#include "markup/render.h"
#include "markup/shape.h"
#include "markup/toolbar.h"
#include "platform/desktop.h"

namespace capzelt::markup {

// The colour and width chosen: the glue keeps it from one capture to the next while the
// program runs.
struct Style {
  int colour = 0;  // an index into kColours
  int width = 1;   // an index into kWidths
};

// The text sizes per width, at 100 %.
inline constexpr int kTextHeights[] = {16, 24, 36};

class Editor {
 public:
  enum class Button { Left, Right };
  struct Modifiers {
    bool shift = false, ctrl = false;
  };
  enum class Outcome {
    None,
    Save,       // write the selection with its shapes, as a release saves without editing
    Copy,       // put it on the clipboard only, and close
    Pin,        // show it pinned on the screen where it lies, and close
    Long,       // close for a long capture of the selection's rectangle (without the shapes)
    ReadText,   // read the text of the screen's own pixels there (not the shapes), and close
    Cancel,     // close without a picture
    StartText,  // open the text's edit control at Reply::textAt; FinishText takes its text
  };
  struct Reply {
    Outcome outcome = Outcome::None;
    Point textAt;              // StartText: the top left of the text's first line
    std::vector<Rect> dirty;   // to repaint, inside the overlay's area, none empty
  };
  // `selection` lies inside `area` (the overlay's picture); `monitors` are in its coordinates.
  // `renderer` draws the shapes: what it may touch is what a change of a shape repaints.
  Editor(const Rect& selection, const Rect& area, std::vector<platform::Monitor> monitors,
         Style style, ShapeRenderer& renderer);

  // The mouse. A left press on the toolbar is its button; with no tool, on a handle it starts
  // resizing, inside the selection moving, outside nothing; with a tool, on a handle it
  // resizes too, inside the selection it draws (step: at once; text: StartText), outside
  // nothing. A right press cancels. Shift keeps squares and 45° arrows.
  Reply Press(Button button, Point p, Modifiers mods);
  Reply Move(Point p, Modifiers mods);
  Reply Release(Button button, Point p, Modifiers mods);
  // The mouse was taken away in the middle of a gesture (the system's capture lost): it ends
  // where the pointer was last, as a release there would end it.
  Reply EndGesture();
  // Inside the selection with no tool: save.
  Reply DoubleClick(Point p);
  // A key (a virtual key, platform/input.h) while no text is typed (the text's control has the
  // keys then): R E A P M T N B choose a tool and again go back to adjusting, a key held down
  // (`repeated`) only once; Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo; Enter and Ctrl+S save,
  // Ctrl+C copies, Ctrl+T pins, Esc cancels; the arrows as StepByKey while no gesture goes on.
  // A shape still being drawn when the selection is saved, copied or pinned is finished first.
  Reply Key(int key, Modifiers mods, bool repeated = false);
  // The wheel (`notches` up positive, each a step): the width, with Shift the colour.
  Reply Wheel(int notches, Modifiers mods);
  // The text typed since StartText, as a shape at its point; nothing when it is empty or only
  // blanks and line ends.
  Reply FinishText(const std::string& text);

  const Rect& selection() const { return selection_; }
  Tool tool() const { return tool_; }
  const Style& style() const { return style_; }
  const History& history() const { return history_; }
  // The shape being drawn, until the release adds it to the history.
  const Shape* Drawing() const { return drawing_ ? &*drawing_ : nullptr; }
  const Toolbar& toolbar() const { return toolbar_; }
  // The magnifier shows only while a handle is dragged.
  bool DraggingHandle() const { return gesture_ == Gesture::Resize; }
  bool TypingText() const { return typing_; }
  // The pointer's shape over `p` (the one of the handle held while resizing).
  Cursor CursorAt(Point p) const;
  // The stroke's width and the lettering's height of the shapes drawn now, in physical pixels
  // at the selection's monitor's scale (a marker and a step grow with the width as they are
  // drawn).
  int StrokeWidth() const;
  int TextHeight() const;

 private:
  enum class Gesture { None, Resize, Move, Draw };

  Reply Run(markup::Command c);
  void ChooseTool(Tool tool);
  void SetSelection(const Rect& s);
  void Relayout();
  void Dirty(const Rect& r);
  void DirtyShape(const Rect& bounds);
  Reply Done(Outcome outcome = Outcome::None);
  void FinishDrawing();
  Shape NewShape(Tool tool, Point p) const;

  Rect selection_;
  Rect area_;
  std::vector<platform::Monitor> monitors_;
  Style style_;
  ShapeRenderer& renderer_;
  Tool tool_ = Tool::None;
  History history_;

  Gesture gesture_ = Gesture::None;
  Point pressed_;
  Rect startSelection_;
  Hit grabbed_ = Hit::Outside;  // the handle pressed
  Hit handle_ = Hit::Outside;   // the handle under the pointer now: a flip changes it
  std::optional<Shape> drawing_;
  bool typing_ = false;
  Point textAt_;

  Toolbar toolbar_;
  std::vector<Rect> dirty_;
};

}  // namespace capzelt::markup
