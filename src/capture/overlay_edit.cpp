// The region overlay while a kept selection is edited: the editor decides, this draws what it
// changed into the overlay's picture. Inside the selection the picture is the frozen screen with
// the shapes, and that is what is saved, copied or pinned.
#include <cstring>

#include "capture/magnifier.h"
#include "capture/overlay.h"
#include "image/convert.h"
#include "image/dirty_rects.h"
#include "markup/toolbar_picture.h"

namespace capzelt {

void RegionOverlay::AllowEditing(bool always, markup::Style style, platform::TextPainter& text) {
  editAlways_ = always;
  style_ = style;
  renderer_ = std::make_unique<ShapeRenderer>(text);
}

void RegionOverlay::StartEditing(const Rect& selection) {
  state_ = State::Editing;
  Dirty(magnifierArea_);
  magnifierArea_ = {};
  Dirty(readoutArea_);
  readoutArea_ = {};
  editor_.emplace(selection, PictureRect(), monitors_, style_,
                  [](const Rect& s, int dpi) {
                    const Bitmap b = Readout::Draw(Readout::Text(s), dpi);
                    return markup::Size{b.width, b.height};
                  },
                  *renderer_);
  bright_ = {};  // the editor's selection is drawn from now on
  Redraw(PictureRect());
  FollowEditor();
}

std::optional<Point> RegionOverlay::TakeTextRequest() {
  std::optional<Point> request;
  request.swap(textRequest_);
  return request;
}

RegionOverlay::State RegionOverlay::EditKey(int key, bool shift, bool ctrl) {
  if (!editor_ || Closed()) return state_;
  return Apply(editor_->Key(key, {shift, ctrl}));
}

RegionOverlay::State RegionOverlay::Wheel(int notches, bool shift) {
  if (!editor_ || Closed()) return state_;
  return Apply(editor_->Wheel(notches, {shift, false}));
}

RegionOverlay::State RegionOverlay::DoubleClick(int x, int y) {
  if (!editor_ || Closed()) return state_;
  return Apply(editor_->DoubleClick({x, y}));
}

RegionOverlay::State RegionOverlay::FinishText(const std::string& utf8) {
  if (!editor_ || Closed()) return state_;
  return Apply(editor_->FinishText(utf8));
}

RegionOverlay::State RegionOverlay::Apply(const markup::Editor::Reply& reply) {
  // The editor reports a place once for each thing that changed there (a step of the selection
  // gives the toolbar's and the readout's places twice): each is drawn once.
  for (const Rect& r : MergeDirty(reply.dirty)) Redraw(r);
  FollowEditor();
  switch (reply.outcome) {
    case markup::Editor::Outcome::None: break;
    case markup::Editor::Outcome::StartText: textRequest_ = reply.textAt; break;
    case markup::Editor::Outcome::Cancel: state_ = State::Cancelled; break;
    case markup::Editor::Outcome::Save:
      picture_ = EditedSelection();
      state_ = State::Selected;
      break;
    case markup::Editor::Outcome::Copy:
      picture_ = EditedSelection();
      state_ = State::Copied;
      break;
    case markup::Editor::Outcome::Pin:
      picture_ = EditedSelection();
      state_ = State::Pinned;
      break;
    case markup::Editor::Outcome::ReadText:
      // The text the screen shows, not the shapes drawn over it.
      picture_ = CopyArea(frozen_, editor_->selection());
      state_ = State::TextRead;
      break;
  }
  return state_;
}

// What the overlay shows inside the selection: the shapes are already drawn there, so saving
// draws none of them a second time.
Bitmap RegionOverlay::EditedSelection() { return CopyArea(display_, editor_->selection()); }

// The picture's pixels in `r` anew: darkened outside the selection, the frozen screen with the
// shapes inside it, the frame and the handles around it.
void RegionOverlay::Redraw(const Rect& area) {
  const Rect r = area.Intersect(PictureRect());
  if (r.Empty()) return;
  const Rect s = editor_->selection();
  const Rect inside = r.Intersect(s);
  for (const Rect& piece : r.Subtract(inside)) Darken(piece);
  if (!inside.Empty()) {
    Brighten(inside);
    for (const Shape& shape : editor_->shapes()) renderer_->Draw(display_, {0, 0}, inside, shape);
    if (const Shape* drawing = editor_->Drawing())
      renderer_->Draw(display_, {0, 0}, inside, *drawing);
  }
  const int dpi = editor_->toolbar().dpi;
  const int frame = Scaled(markup::Handles::kFrame, dpi);
  const Rect outer{s.left - frame, s.top - frame, s.right + frame, s.bottom + frame};
  for (const Rect& line : outer.Subtract(s)) Fill(display_, line.Intersect(r), kMarkColour);
  for (const Rect& handle : markup::Handles::Squares(s, dpi)) {
    Fill(display_, handle.Intersect(r), kMarkColour);
    const Rect core{handle.left + frame, handle.top + frame, handle.right - frame,
                    handle.bottom - frame};
    Fill(display_, core.Intersect(r), 0xFFFFFF);
  }
  Dirty(r);
}

// The layers that follow the editor: the readout beside the selection, the toolbar, and the
// magnifier while a handle is dragged.
void RegionOverlay::FollowEditor() {
  const markup::Editor& e = *editor_;
  const std::string text = Readout::Text(e.selection());
  if (e.ReadoutArea() != readoutArea_ || text != readoutText_) {
    Dirty(readoutArea_);
    readoutArea_ = e.ReadoutArea();
    readoutText_ = text;
    readout_ = readoutArea_.Empty() ? Bitmap() : Readout::Draw(text, e.ReadoutDpi());
    Dirty(readoutArea_);
  }
  // Drawn anew only when it changed: most events are moves of the pointer.
  const ToolbarLook look{e.toolbar().area, e.tool(), e.style().colour, e.style().width,
                         e.shapes().CanUndo(), e.shapes().CanRedo()};
  if (!(look == toolbarLook_)) {
    Dirty(toolbarArea_);
    toolbarLook_ = look;
    toolbarArea_ = look.area;
    toolbar_ = markup::DrawToolbar(e.toolbar(), e.tool(), e.style(), look.canUndo, look.canRedo,
                                   *renderer_);
    Dirty(toolbarArea_);
  }
  Dirty(magnifierArea_);
  magnifierArea_ = {};
  if (magnifierOn_ && e.DraggingHandle() && pointerKnown_) {
    const platform::Monitor monitor = MonitorUnder(pointerX_, pointerY_);
    magnifierArea_ = Magnifier::Place(monitor, pointerX_, pointerY_);
    magnifier_ = Magnifier::Compose(frozen_, e.selection(), kDarkening, pointerX_, pointerY_,
                                    monitor.dpi);
    Dirty(magnifierArea_);
  }
}

}  // namespace capzelt
