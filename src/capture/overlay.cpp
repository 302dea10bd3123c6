/*
 * Drives the region overlay as a state machine: each input goes to the current room, and Follow
 * turns the step it returns into the overlay's State. The overlay starts in a Choosing room and
 * may replace it by an Editing one on the same canvas. Once a closing state is reached, further
 * input is ignored. The selection taken and the room stay, so Picture can be asked afterwards.
 */
#include "capture/overlay.h"

#include <algorithm>
#include <utility>

#include "capture/editing.h"
#include "platform/input.h"

namespace capzelt {

RegionOverlay::RegionOverlay(Bitmap screen, std::vector<platform::Monitor> monitors)
    : canvas_(std::move(screen), std::move(monitors)),
      room_(std::make_unique<Choosing>(canvas_, choosing_)) {}

RegionOverlay::~RegionOverlay() = default;

void RegionOverlay::PickWindows(std::vector<Rect> windows) {
  choosing_.picking = true;
  choosing_.windows = std::move(windows);
}

// The renderer doubles as the switch: while it is null, Follow does not go on to editing and a
// kept selection is simply taken.
void RegionOverlay::AllowEditing(bool always, markup::Style style, platform::TextPainter& text) {
  editAlways_ = always;
  style_ = style;
  renderer_ = std::make_unique<markup::ShapeRenderer>(text);
}

// Where a room's step leads: the overlay stays, the chosen selection is taken or handed over to
// editing, or the overlay closes with what the step says.
RegionOverlay::State RegionOverlay::Follow(const Step& step) {
  switch (step.outcome) {
    case Outcome::Stay:
      break;
    case Outcome::Chosen:
    case Outcome::Keep:
      // With a renderer, editing follows when the step asks to keep the selection, when it is set
      // to follow every choice, or when Ctrl is held; otherwise the overlay closes with the
      // selection.
      if (renderer_ && (step.outcome == Outcome::Keep || editAlways_ || keys_.ctrl)) {
        const Rect kept = step.selection.Intersect(canvas_.Area());
        // A selection wholly outside the picture leaves nothing to edit.
        if (kept.Empty()) return state_ = State::Cancelled;
        // The room's layers go with it.
        for (const Layer& l : Layers()) canvas_.Dirty(l.area);
        // This destroys the old room, so its layers had to be marked for repainting before. The
        // phase read below is already the new room's.
        room_ = std::make_unique<Editing>(canvas_, kept, style_, *renderer_,
                                          choosing_.magnifier);
        break;
      }
      return Take(step.selection, State::Selected);
    case Outcome::Cancel: return state_ = State::Cancelled;
    case Outcome::Save: return Take(step.selection, State::Selected);
    case Outcome::Copy: return Take(step.selection, State::Copied);
    case Outcome::Pin: return Take(step.selection, State::Pinned);
    case Outcome::Long: return Take(step.selection, State::Long);
    case Outcome::ReadText: return Take(step.selection, State::TextRead);
    case Outcome::CopyColour: colourText_ = step.colour; return state_ = State::ColourCopied;
  }
  // Reached only while the overlay stays open; the state is then read from the room, which may
  // just have changed.
  switch (room_->phase()) {
    case Room::Phase::Tracking: return state_ = State::Tracking;
    case Room::Phase::Dragging: return state_ = State::Dragging;
    case Room::Phase::Editing: break;
  }
  return state_ = State::Editing;
}

RegionOverlay::State RegionOverlay::MouseDown(Button button, int x, int y) {
  if (Closed()) return state_;
  // Kept for key presses, which bring no position of their own, and as the start for ArrowKey.
  pointer_ = Point{x, y};
  return Follow(room_->Press(button, {x, y}, keys_));
}

RegionOverlay::State RegionOverlay::MouseMove(int x, int y) {
  // A move to the point already known is dropped, so the room hears only of real changes.
  if (Closed() || (pointer_ && pointer_->x == x && pointer_->y == y)) return state_;
  pointer_ = Point{x, y};
  return Follow(room_->Move({x, y}, keys_));
}

RegionOverlay::State RegionOverlay::MouseUp(Button button, int x, int y) {
  if (Closed()) return state_;
  return Follow(room_->Release(button, {x, y}, keys_));
}

RegionOverlay::State RegionOverlay::DoubleClick(int x, int y) {
  if (Closed()) return state_;
  pointer_ = Point{x, y};
  return Follow(room_->DoubleClick({x, y}, keys_));
}

RegionOverlay::State RegionOverlay::Key(int key, bool shift, bool ctrl, bool repeated) {
  if (Closed()) return state_;
  return Follow(room_->Key(key, {shift, ctrl, repeated}, pointer_));
}

RegionOverlay::State RegionOverlay::Wheel(int delta, bool shift) {
  if (Closed()) return state_;
  const int notches = wheel_.Take(delta);
  // Turns too small to yield a whole notch change nothing and do not reach the room.
  return notches ? Follow(room_->Wheel(notches, {shift, false})) : state_;
}

RegionOverlay::State RegionOverlay::CaptureLost() {
  if (Closed()) return state_;
  return Follow(room_->CaptureLost());
}

RegionOverlay::State RegionOverlay::FinishText(const std::string& utf8) {
  if (Closed()) return state_;
  return Follow(room_->FinishText(utf8));
}

// Moves the pointer by 1 pixel, or by 10 with Shift, and passes that on as a mouse move. Returns
// true with the new place in x and y when it moved.
bool RegionOverlay::ArrowKey(int key, bool shift, int& x, int& y) {
  if (Closed() || !platform::IsArrowKey(key)) return false;
  // The last place known replaces the caller's, even when the call then returns false.
  if (pointer_) x = pointer_->x, y = pointer_->y;
  const int step = shift ? 10 : 1;
  int toX = x, toY = y;
  switch (key) {
    case platform::kLeftKey: toX -= step; break;
    case platform::kRightKey: toX += step; break;
    case platform::kUpKey: toY -= step; break;
    case platform::kDownKey: toY += step; break;
  }
  const Rect picture = canvas_.Area();
  // The last pixel is right - 1: in a picture 1920 wide, 1915 with Shift would be 1925 and becomes
  // 1919. At the edge nothing moves, and the answer is false.
  toX = std::max(picture.left, std::min(toX, picture.right - 1));
  toY = std::max(picture.top, std::min(toY, picture.bottom - 1));
  if (toX == x && toY == y) return false;
  x = toX;
  y = toY;
  MouseMove(x, y);
  return true;
}

void RegionOverlay::Cancel() {
  // An ending already reached is kept.
  if (!Closed()) state_ = State::Cancelled;
}

std::vector<Layer> RegionOverlay::Layers() const {
  std::vector<Layer> layers;
  room_->AddLayers(layers);
  return layers;
}

// Stores the selection along with the ending, as Picture needs both later.
RegionOverlay::State RegionOverlay::Take(const Rect& selection, State ending) {
  selection_ = selection;
  return state_ = ending;
}

Bitmap RegionOverlay::Picture() const {
  // The text the screen shows is read, not the shapes drawn over it.
  if (state_ == State::TextRead) return CopyArea(canvas_.Frozen(), selection_);
  // While the overlay is open, and after the endings that need no picture from here, the result is
  // an empty bitmap.
  if (state_ != State::Selected && state_ != State::Copied && state_ != State::Pinned) return {};
  // Asked of the room that ended the overlay, which is why closing leaves it alive.
  return room_->Picture(selection_);
}

}  // namespace capzelt
