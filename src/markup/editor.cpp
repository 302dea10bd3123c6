/*
 * Turns presses, moves, keys and wheel steps into changes of a selection, its toolbar and the
 * shapes drawn in it. A left press may start a gesture, Move applies it and Release, or
 * EndGesture, closes it; a finished shape then passes from drawing_ into history_. Along the way
 * the changed rectangles gather in dirty_, and Done hands them out in the reply together with the
 * outcome the caller is to act on. Text is the exception: a press only asks for typing to start,
 * and FinishText must bring the result before the next press.
 */
#include "markup/editor.h"

#include <algorithm>
#include <utility>

#include "platform/input.h"

namespace capzelt::markup {
namespace {

Tool ToolForKey(int key) {
  switch (key) {
    case 'R': return Tool::Rectangle;
    case 'E': return Tool::Ellipse;
    case 'A': return Tool::Arrow;
    case 'P': return Tool::Pen;
    case 'M': return Tool::Marker;
    case 'T': return Tool::Text;
    case 'N': return Tool::Step;
    case 'B': return Tool::Cover;
  }
  return Tool::None;
}

// Text that shows nothing: blanks (the ideographic one too) and line ends only.
bool Blank(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (utf8.compare(i, 3, "\xE3\x80\x80") == 0) {
      // The ideographic blank takes three bytes in UTF-8: two are skipped here, the third by the
      // loop.
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

bool IsHandle(Hit hit) { return hit != Hit::Outside && hit != Hit::Inside; }

// A shape the release keeps: one that covers something.
bool Visible(const Shape& s) {
  // A rectangle 10 wide and 0 high is dropped, an arrow with the same points is kept. A pen stroke
  // of a single point counts as visible.
  switch (s.tool) {
    case Tool::Rectangle: case Tool::Ellipse: case Tool::Cover:
      return s.points[0].x != s.points[1].x && s.points[0].y != s.points[1].y;
    case Tool::Arrow:
      return s.points[0].x != s.points[1].x || s.points[0].y != s.points[1].y;
    default:
      return !s.points.empty();
  }
}

}  // namespace

Editor::Editor(const Rect& selection, const Rect& area, std::vector<platform::Monitor> monitors,
               Style style, ShapeRenderer& renderer)
    : selection_(selection), area_(area), monitors_(std::move(monitors)), style_(style),
      renderer_(renderer) {
  if (style_.colour < 0 || style_.colour >= kColourCount) style_.colour = 0;
  if (style_.width < 0 || style_.width >= kWidthCount) style_.width = 1;
  // Must come before the line below, which needs the dpi that the layout puts into toolbar_. The
  // rectangles gathered here wait in dirty_ for the first reply.
  Relayout();
  Dirty(Handles::Bounds(selection_, toolbar_.dpi));
}

// The scale is that of the toolbar's current layout. A shape stores the scaled result, so a later
// change of style or dpi leaves it as drawn.
int Editor::StrokeWidth() const { return Scaled(kWidths[style_.width], toolbar_.dpi); }

int Editor::TextHeight() const { return Scaled(kTextHeights[style_.width], toolbar_.dpi); }

Shape Editor::NewShape(Tool tool, Point p) const {
  Shape s;
  s.tool = tool;
  s.colour = kColours[style_.colour];
  s.width = StrokeWidth();
  // Shapes spanned by two points begin with both at the press, so Move can overwrite points[1]
  // without checking the count. The step number is only read here; the history changes when the
  // shape is added.
  s.points = {p};
  if (tool == Tool::Rectangle || tool == Tool::Ellipse || tool == Tool::Arrow || tool == Tool::Cover)
    s.points.push_back(p);
  if (tool == Tool::Text) s.fontHeight = TextHeight();
  if (tool == Tool::Step) s.number = history_.NextStepNumber();
  return s;
}

// The order decides who gets the click: the toolbar first, so a button lying over the selection
// wins, then the handles, then the inside with the chosen tool. A press elsewhere changes nothing
// but ends typing.
Editor::Reply Editor::Press(Button button, Point p, Modifiers) {
  if (button == Button::Right) return Done(Outcome::Cancel);
  typing_ = false;  // the glue ends the text before it passes a press on
  if (const ToolbarButton* b = toolbar_.At(p)) {
    switch (b->kind) {
      case ToolbarButton::Kind::Command: return Run(markup::Command(b->index));
      case ToolbarButton::Kind::Colour: style_.colour = b->index; break;
      case ToolbarButton::Kind::Width: style_.width = b->index; break;
    }
    Dirty(toolbar_.area);
    return Done();
  }
  const Hit hit = Handles::HitTest(selection_, p, toolbar_.dpi);
  // Move measures from this point and this selection until the gesture ends.
  pressed_ = p;
  startSelection_ = selection_;
  if (IsHandle(hit)) {
    gesture_ = Gesture::Resize;
    grabbed_ = handle_ = hit;
    return Done();
  }
  if (hit != Hit::Inside) return Done();
  if (tool_ == Tool::None) {
    gesture_ = Gesture::Move;
    return Done();
  }
  if (tool_ == Tool::Text) {
    typing_ = true;
    textAt_ = p;
    Reply r = Done(Outcome::StartText);
    r.textAt = p;
    return r;
  }
  Shape shape = NewShape(tool_, p);
  // A step mark is complete at the press. It starts no gesture, so the release that follows finds
  // nothing to do.
  if (tool_ == Tool::Step) {
    DirtyShape(renderer_.ShapeBounds(shape));
    history_.Add(std::move(shape));
    return Done();
  }
  DirtyShape(renderer_.ShapeBounds(shape));
  drawing_ = std::move(shape);
  gesture_ = Gesture::Draw;
  return Done();
}

Editor::Reply Editor::Move(Point p, Modifiers mods) {
  // Offsets count from the press, not from the last move: pressed at x = 100, moves to 130 and
  // then 120 give 30 and then 20, each applied to startSelection_. Limits met on the way therefore
  // leave no drift.
  const int dx = p.x - pressed_.x, dy = p.y - pressed_.y;
  switch (gesture_) {
    case Gesture::None: break;
    case Gesture::Resize: {
      // Resize always gets the handle first grabbed, matching startSelection_; the one it returns
      // goes to handle_, which only picks the cursor.
      const Resized r = Resize(startSelection_, grabbed_, dx, dy, area_);
      handle_ = r.handle;
      SetSelection(r.selection);
      break;
    }
    case Gesture::Move: SetSelection(MoveInside(startSelection_, dx, dy, area_)); break;
    case Gesture::Draw: {
      Shape& s = *drawing_;
      if (s.tool == Tool::Pen || s.tool == Tool::Marker) {
        const Point last = s.points.back();
        // Release repeats the last position through Move, so a point equal to the last one is not
        // added again.
        if (last.x == p.x && last.y == p.y) break;
        s.points.push_back(p);
        // Only the new piece of the stroke changes.
        Shape piece = s;
        piece.points = {last, p};
        DirtyShape(renderer_.ShapeBounds(piece));
        break;
      }
      // Marked before and after the point changes: the first clears the old outline, the second
      // shows the new one.
      DirtyShape(renderer_.ShapeBounds(s));
      const Point start = s.points[0];
      s.points[1] = !mods.shift ? p
                    : s.tool == Tool::Arrow ? Keep45(start, p)
                                            : KeepSquare(start, p);
      DirtyShape(renderer_.ShapeBounds(s));
      break;
    }
  }
  return Done();
}

Editor::Reply Editor::Release(Button button, Point p, Modifiers mods) {
  if (button != Button::Left || gesture_ == Gesture::None) return Done();
  // Move's reply has already emptied dirty_, so its rectangles are put in front of those from
  // FinishDrawing; otherwise the last step of the drag would not be repainted.
  Reply moved = Move(p, mods);
  FinishDrawing();
  Reply r = Done();
  r.dirty.insert(r.dirty.begin(), moved.dirty.begin(), moved.dirty.end());
  return r;
}

Editor::Reply Editor::EndGesture() {
  FinishDrawing();
  return Done();
}

// The gesture ends; a shape being drawn joins the history as it stands, when it shows anything.
void Editor::FinishDrawing() {
  if (gesture_ == Gesture::Draw) {
    // The bounds are taken while drawing_ still holds the shape, since adding it moves it out. The
    // reset is needed because an optional that was moved from still counts as filled.
    DirtyShape(renderer_.ShapeBounds(*drawing_));
    if (Visible(*drawing_)) history_.Add(std::move(*drawing_));
    drawing_.reset();
  }
  gesture_ = Gesture::None;
}

Editor::Reply Editor::DoubleClick(Point p) {
  if (tool_ == Tool::None && selection_.Contains(p.x, p.y)) return Done(Outcome::Save);
  return Done();
}

Editor::Reply Editor::Key(int key, Modifiers mods, bool repeated) {
  // While text is typed no key acts here, not even Escape.
  if (typing_) return Done();
  if (key == platform::kEscapeKey) return Done(Outcome::Cancel);
  if (platform::IsArrowKey(key)) {
    if (gesture_ == Gesture::None) {
      // Indexed by the distance from the left-arrow key, so the order must follow the key codes:
      // left, up, right, down.
      const Arrow arrows[] = {Arrow::Left, Arrow::Up, Arrow::Right, Arrow::Down};
      SetSelection(StepByKey(selection_, arrows[key - platform::kLeftKey], mods.shift, mods.ctrl,
                             area_));
    }
    return Done();
  }
  if (mods.ctrl) {
    switch (key) {
      case 'Z': return Run(mods.shift ? Command::Redo : Command::Undo);
      case 'Y': return Run(Command::Redo);
      case 'S': return Run(Command::Save);
      case 'C': return Run(Command::Copy);
      case 'T': return Run(Command::Pin);
    }
    // Other Ctrl combinations end here, so Ctrl+R does not choose the rectangle tool.
    return Done();
  }
  if (key == platform::kReturnKey) return Run(Command::Save);
  if (key == 'L' && !repeated) return Run(Command::Long);
  if (key == 'O') return Done(Outcome::ReadText);
  const Tool tool = ToolForKey(key);
  // The key of the current tool puts it away. Repeats are ignored, or a held key would switch the
  // tool on and off.
  if (tool != Tool::None && !repeated) ChooseTool(tool == tool_ ? Tool::None : tool);
  return Done();
}

Editor::Reply Editor::Wheel(int notches, Modifiers mods) {
  if (notches == 0) return Done();
  if (mods.shift) {
    // The remainder of a negative number is negative in C++, hence the second step: with 8
    // colours, going back from 0 gives -1, then 7. Colours wrap round, widths stop at their ends.
    style_.colour = ((style_.colour + notches) % kColourCount + kColourCount) % kColourCount;
  } else {
    const int next = std::max(0, std::min(style_.width + notches, kWidthCount - 1));
    if (next == style_.width) return Done();
    style_.width = next;
  }
  Dirty(toolbar_.area);
  return Done();
}

Editor::Reply Editor::FinishText(const std::string& text) {
  // Text arriving after typing has ended, by an earlier call or by a press, is dropped.
  if (!typing_) return Done();
  typing_ = false;
  if (!Blank(text)) {
    Shape s = NewShape(Tool::Text, textAt_);
    s.text = text;
    history_.Add(std::move(s));
    Dirty(selection_);  // the lettering's extent is the system's; it is clipped to the selection
  }
  return Done();
}

Cursor Editor::CursorAt(Point p) const {
  // A running gesture keeps its cursor wherever the pointer goes, even over the toolbar.
  switch (gesture_) {
    case Gesture::Resize: return CursorFor(handle_);
    case Gesture::Move: return Cursor::Move;
    case Gesture::Draw: return Cursor::Cross;
    case Gesture::None: break;
  }
  if (toolbar_.At(p)) return Cursor::Normal;
  const Hit hit = Handles::HitTest(selection_, p, toolbar_.dpi);
  if (tool_ != Tool::None && hit == Hit::Inside) return Cursor::Cross;
  return CursorFor(hit);
}

Editor::Reply Editor::Run(markup::Command c) {
  switch (c) {
    case Command::Undo:
    case Command::Redo:
      // Every shape shows only inside the selection, so that is all that can change.
      if (c == Command::Undo ? history_.Undo() : history_.Redo()) Dirty(selection_);
      return Done();
    case Command::Cancel: return Done(Outcome::Cancel);
    // What is saved, copied or pinned is what the history holds: a shape still being drawn
    // joins it first.
    case Command::Copy: FinishDrawing(); return Done(Outcome::Copy);
    case Command::Pin: FinishDrawing(); return Done(Outcome::Pin);
    case Command::Long: FinishDrawing(); return Done(Outcome::Long);
    case Command::ReadText: return Done(Outcome::ReadText);  // the screen's pixels: no shape
    case Command::Save: FinishDrawing(); return Done(Outcome::Save);
    default: {
      // Commands not handled above stand for tools; choosing the current one again returns to no
      // tool.
      const Tool tool = ToolOf(c);
      ChooseTool(tool == tool_ ? Tool::None : tool);
      return Done();
    }
  }
}

void Editor::ChooseTool(Tool tool) {
  if (tool == tool_) return;
  tool_ = tool;
  // The layout depends on the tool, so the toolbar is placed anew.
  Relayout();
}

void Editor::SetSelection(const Rect& s) {
  if (s == selection_) return;
  // Inside both the old and the new selection nothing changes (the shapes stay where they were
  // drawn, the frame and the handles lie outside): only the strips around it are repainted, not
  // the whole selection at every move of a drag.
  const Rect kept = selection_.Intersect(s);
  // Moving a selection from columns 100-300 to 110-310 keeps 110-300, leaving narrow strips at the
  // sides plus the frame. The old bounds must be marked before selection_ changes, the new ones
  // after Relayout, which may bring another dpi.
  for (const Rect& r : Handles::Bounds(selection_, toolbar_.dpi).Subtract(kept)) Dirty(r);
  selection_ = s;
  Relayout();
  for (const Rect& r : Handles::Bounds(selection_, toolbar_.dpi).Subtract(kept)) Dirty(r);
}

void Editor::Relayout() {
  // Marks the old place as well as the new, so a toolbar that moves leaves no copy behind.
  Dirty(toolbar_.area);
  toolbar_ = Toolbar::Layout(monitors_, area_, selection_, tool_);
  Dirty(toolbar_.area);
}

void Editor::Dirty(const Rect& r) {
  // Cut to the area, and empty results are dropped, so callers may pass bounds that reach outside
  // it.
  const Rect in = r.Intersect(area_);
  if (!in.Empty()) dirty_.push_back(in);
}

void Editor::DirtyShape(const Rect& bounds) { Dirty(bounds.Intersect(selection_)); }

Editor::Reply Editor::Done(Outcome outcome) {
  Reply r;
  r.outcome = outcome;
  r.dirty = std::move(dirty_);
  // A vector that was moved from has no promised content; clearing it makes sure that no rectangle
  // is reported twice.
  dirty_.clear();
  return r;
}

}  // namespace capzelt::markup
