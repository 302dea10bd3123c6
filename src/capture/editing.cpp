#include "capture/editing.h"

#include "image/colours.h"
#include "image/dirty_rects.h"
#include "markup/toolbar_picture.h"

namespace capzelt {

namespace {

markup::Editor::Modifiers EditorModifiers(OverlayKeys keys) { return {keys.shift, keys.ctrl}; }

Outcome OutcomeOf(markup::Editor::Outcome o) {
  switch (o) {
    case markup::Editor::Outcome::Cancel: return Outcome::Cancel;
    case markup::Editor::Outcome::Save: return Outcome::Save;
    case markup::Editor::Outcome::Copy: return Outcome::Copy;
    case markup::Editor::Outcome::Pin: return Outcome::Pin;
    case markup::Editor::Outcome::Long: return Outcome::Long;
    case markup::Editor::Outcome::ReadText: return Outcome::ReadText;
    case markup::Editor::Outcome::None:
    case markup::Editor::Outcome::StartText: break;
  }
  return Outcome::Stay;
}

}  // namespace

Editing::Editing(OverlayCanvas& canvas, const Rect& selection, markup::Style& style,
                 markup::ShapeRenderer& renderer, bool magnifier)
    : canvas_(canvas),
      style_(style),
      renderer_(renderer),
      magnifierOn_(magnifier),
      editor_(selection, canvas.Area(), canvas.Monitors(), style, renderer) {
  Redraw(canvas_.Area());
  FollowEditor();
}

Step Editing::Press(OverlayButton button, Point p, OverlayKeys keys) {
  if (button == OverlayButton::Middle) return {};
  pointer_ = p;
  return Apply(editor_.Press(button == OverlayButton::Left ? markup::Editor::Button::Left
                                                           : markup::Editor::Button::Right,
                             p, EditorModifiers(keys)));
}

Step Editing::Move(Point p, OverlayKeys keys) {
  pointer_ = p;
  return Apply(editor_.Move(p, EditorModifiers(keys)));
}

Step Editing::Release(OverlayButton button, Point p, OverlayKeys keys) {
  if (button != OverlayButton::Left) return {};
  return Apply(editor_.Release(markup::Editor::Button::Left, p, EditorModifiers(keys)));
}

Step Editing::DoubleClick(Point p, OverlayKeys keys) {
  const Step step = Apply(editor_.DoubleClick(p));
  return step.outcome != Outcome::Stay ? step : Press(OverlayButton::Left, p, keys);
}

Step Editing::Key(int key, OverlayKeys keys, std::optional<Point>) {
  return Apply(editor_.Key(key, EditorModifiers(keys), keys.repeated));
}

Step Editing::Wheel(int notches, OverlayKeys keys) {
  return Apply(editor_.Wheel(notches, {keys.shift, false}));
}

std::optional<TextRequest> Editing::TakeTextRequest() {
  std::optional<TextRequest> request;
  request.swap(textRequest_);
  return request;
}

Step Editing::FinishText(const std::string& utf8) { return Apply(editor_.FinishText(utf8)); }

Step Editing::Apply(const markup::Editor::Reply& reply) {
  // The editor reports a place once for each thing that changed there (a step of the selection
  // gives the toolbar's place twice): each is drawn once.
  for (const Rect& r : MergeDirty(reply.dirty)) Redraw(r);
  FollowEditor();
  style_ = editor_.style();
  if (reply.outcome == markup::Editor::Outcome::StartText) {
    const Rect s = editor_.selection();
    textRequest_ = TextRequest{reply.textAt, {reply.textAt.x, reply.textAt.y, s.right, s.bottom},
                               editor_.TextHeight(), markup::kColours[style_.colour]};
  }
  return {OutcomeOf(reply.outcome), editor_.selection()};
}

// What the overlay shows inside the selection: the shapes are already drawn there, so what is
// saved draws none of them a second time.
Bitmap Editing::Picture(const Rect& selection) const {
  return CopyArea(canvas_.Display(), selection);
}

// The display's pixels in `area` anew: darkened outside the selection, the frozen screen with
// the shapes inside it, the frame and the handles around it.
void Editing::Redraw(const Rect& area) {
  const Rect r = area.Intersect(canvas_.Area());
  if (r.Empty()) return;
  Bitmap& display = canvas_.Display();
  const Rect s = editor_.selection();
  const Rect inside = r.Intersect(s);
  for (const Rect& piece : r.Subtract(inside)) canvas_.Darken(piece);
  if (!inside.Empty()) {
    canvas_.Brighten(inside);
    for (const markup::Shape& shape : editor_.history())
      renderer_.Draw(display, {0, 0}, inside, shape);
    if (const markup::Shape* drawing = editor_.Drawing())
      renderer_.Draw(display, {0, 0}, inside, *drawing);
  }
  const int dpi = editor_.toolbar().dpi;
  const int frame = Scaled(markup::Handles::kFrame, dpi);
  for (const Rect& line : s.Inflate(frame).Subtract(s))
    Fill(display, line.Intersect(r), kMarkColour);
  for (const Rect& handle : markup::Handles::Squares(s, dpi)) {
    Fill(display, handle.Intersect(r), kMarkColour);
    Fill(display, handle.Inflate(-frame).Intersect(r), 0xFFFFFF);
  }
  canvas_.Dirty(r);
}

// The layers that follow the editor: the readout beside the selection, on its monitor and clear
// of the toolbar; the toolbar; and the magnifier while a handle is dragged.
void Editing::FollowEditor() {
  const markup::Editor& e = editor_;
  const platform::Monitor monitor =
      markup::SelectionMonitor(canvas_.Monitors(), canvas_.Area(), e.selection());
  const ToolbarLook look{e.toolbar().area, e.tool(), e.style().colour, e.style().width,
                         e.history().CanUndo(), e.history().CanRedo()};
  if (!(look == toolbarLook_)) {
    toolbarLook_ = look;
    toolbar_.Show(canvas_, look.area,
                  markup::DrawToolbar(e.toolbar(), e.tool(), e.style(), look.canUndo,
                                      look.canRedo, renderer_));
  }
  readout_.Follow(canvas_, monitor, e.selection(), e.toolbar().area);
  if (magnifierOn_ && e.DraggingHandle() && pointer_)
    ShowMagnifier(canvas_, magnifier_, *pointer_, e.selection());
  else
    magnifier_.Hide(canvas_);
}

void Editing::AddLayers(std::vector<Layer>& layers) const {
  magnifier_.AddTo(layers);
  readout_.AddTo(layers);
  toolbar_.AddTo(layers);
}

}  // namespace capzelt
