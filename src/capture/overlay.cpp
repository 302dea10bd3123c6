#include "capture/overlay.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "capture/magnifier.h"
#include "capture/monitors.h"
#include "image/convert.h"
#include "platform/failure.h"

namespace capzelt {

Bitmap CopyArea(const Bitmap& source, const Rect& area) {
  if (source.bitsPerPixel % 8 != 0) throw std::invalid_argument("CopyArea: depth below a byte");
  Bitmap out(area.Width(), area.Height(), source.bitsPerPixel);
  out.palette = source.palette;
  const Rect inside = area.Intersect({0, 0, source.width, source.height});
  if (inside.Empty() || out.Empty()) return out;
  const size_t bpp = size_t(source.bitsPerPixel / 8);
  const size_t bytes = size_t(inside.Width()) * bpp;
  for (int y = inside.top; y < inside.bottom; ++y)
    std::memcpy(out.Row(y - area.top) + size_t(inside.left - area.left) * bpp,
                source.Row(y) + size_t(inside.left) * bpp, bytes);
  return out;
}

RegionOverlay::RegionOverlay(Bitmap screen, std::vector<platform::Monitor> monitors)
    : monitors_(std::move(monitors)) {
  if (screen.bitsPerPixel == 32) {
    frozen_ = std::move(screen);
  } else if (!ConvertBitmap(screen, 32, frozen_)) {
    throw Failure(Failure::kUnknownPicture);
  }
  display_.width = frozen_.width;
  display_.height = frozen_.height;
  display_.bitsPerPixel = 32;
  CheckPictureAllocation(display_.Stride() * size_t(display_.height));
  display_.pixels.resize(display_.Stride() * size_t(display_.height));
  // Rows of 32 bits have no fill, so the whole picture is one run of bytes.
  DarkenBytes(frozen_.pixels.data(), display_.pixels.data(), display_.pixels.size(),
              uint8_t(kDarkening));
  Dirty(PictureRect());
}

std::vector<Rect> RegionOverlay::TakeDirtyRects() {
  std::vector<Rect> taken;
  taken.swap(dirty_);
  return taken;
}

void RegionOverlay::Dirty(const Rect& r) {
  const Rect inside = r.Intersect(PictureRect());
  if (!inside.Empty()) dirty_.push_back(inside);
}

// Inverts column x over the screen's height, then row y over its width; the crossing pixel is
// inverted by both lines and so keeps its value. Drawing the same cross-hair again erases it.
void RegionOverlay::DrawCrossHair(int x, int y) {
  const int w = display_.width, h = display_.height;
  if (x >= 0 && x < w) {
    for (int r = 0; r < h; ++r) {
      uint8_t* p = display_.Row(r) + size_t(x) * 4;
      p[0] = uint8_t(~p[0]), p[1] = uint8_t(~p[1]), p[2] = uint8_t(~p[2]);
    }
    Dirty({x, 0, x + 1, h});
  }
  if (y >= 0 && y < h) {
    uint8_t* row = display_.Row(y);
    for (size_t i = 0; i < size_t(w) * 4; ++i) row[i] ^= (i & 3) == 3 ? 0 : 0xFF;
    Dirty({0, y, w, y + 1});
  }
}

void RegionOverlay::Darken(const Rect& r) {
  const size_t offset = size_t(r.left) * 4, bytes = size_t(r.Width()) * 4;
  for (int y = r.top; y < r.bottom; ++y)
    DarkenBytes(frozen_.Row(y) + offset, display_.Row(y) + offset, bytes, uint8_t(kDarkening));
  Dirty(r);
}

void RegionOverlay::Brighten(const Rect& r) {
  const size_t offset = size_t(r.left) * 4, bytes = size_t(r.Width()) * 4;
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(display_.Row(y) + offset, frozen_.Row(y) + offset, bytes);
  Dirty(r);
}

// Shows `shown` (inside the screen) undarkened instead of the current bright part, touching
// only the pixels that change.
void RegionOverlay::ShowBright(const Rect& shown) {
  const Rect next = shown.Empty() ? Rect{} : shown;
  for (const Rect& r : bright_.Subtract(next)) Darken(r);
  for (const Rect& r : next.Subtract(bright_)) Brighten(r);
  bright_ = next;
}

// The monitor that shows (x, y), else the nearest one; with no monitors given, the picture
// as one monitor at 100 %.
platform::Monitor RegionOverlay::MonitorUnder(int x, int y) const {
  return MonitorAt(monitors_, {x, y}, PictureRect());
}

// Moves the magnifier and the readout to the pointer at (x, y) and the current selection;
// both are made anew, as what they show has changed with the pointer or the selection.
void RegionOverlay::FollowPointer(int x, int y) {
  pointerKnown_ = true;
  pointerX_ = x;
  pointerY_ = y;
  const platform::Monitor monitor = MonitorUnder(x, y);
  if (magnifierOn_) {
    Dirty(magnifierArea_);
    magnifierArea_ = Magnifier::Place(monitor, x, y);
    magnifier_ = Magnifier::Compose(frozen_, bright_, kDarkening, x, y, monitor.dpi);
    Dirty(magnifierArea_);
  }
  Rect area;
  std::string text;
  if (state_ == State::Dragging) {
    text = Readout::Text(selection_);
    area = Readout::Place(monitor, selection_, text);
  }
  if (area == readoutArea_ && text == readoutText_) return;
  Dirty(readoutArea_);
  Dirty(area);
  readoutArea_ = area;
  readoutText_ = text;
  readout_ = text.empty() ? Bitmap() : Readout::Draw(text, monitor.dpi);
}

std::vector<RegionOverlay::Layer> RegionOverlay::Layers() const {
  std::vector<Layer> layers;
  if (!magnifierArea_.Empty()) layers.push_back({magnifierArea_, &magnifier_});
  if (!readoutArea_.Empty()) layers.push_back({readoutArea_, &readout_});
  if (!toolbarArea_.Empty()) layers.push_back({toolbarArea_, &toolbar_});
  return layers;
}

RegionOverlay::State RegionOverlay::MouseDown(Button button, int x, int y) {
  if (Closed()) return state_;
  if (editor_) {
    if (button == Button::Middle) return state_;
    pointerKnown_ = true, pointerX_ = x, pointerY_ = y;
    return Apply(editor_->Press(button == Button::Left ? markup::Editor::Button::Left
                                                       : markup::Editor::Button::Right,
                                {x, y}, mods_));
  }
  if (button == Button::Right) return state_ = State::Cancelled;
  ShowBright({});
  if (crossShown_) {
    DrawCrossHair(crossX_, crossY_);
    crossShown_ = false;
  }
  startX_ = x;
  startY_ = y;
  selection_ = {x, y, x, y};
  state_ = State::Dragging;
  FollowPointer(x, y);
  return state_;
}

RegionOverlay::State RegionOverlay::MouseMove(int x, int y) {
  if (Closed() || (pointerKnown_ && x == pointerX_ && y == pointerY_)) return state_;
  if (editor_) {
    pointerKnown_ = true, pointerX_ = x, pointerY_ = y;
    return Apply(editor_->Move({x, y}, mods_));
  }
  if (state_ == State::Dragging) {
    selection_ = Rect::Between(startX_, startY_, x, y);
    ShowBright(selection_.Intersect(PictureRect()));
  } else {
    if (crossShown_) DrawCrossHair(crossX_, crossY_);
    DrawCrossHair(x, y);
    crossX_ = x;
    crossY_ = y;
    crossShown_ = true;
  }
  FollowPointer(x, y);
  return state_;
}

bool RegionOverlay::ArrowKey(int key, bool shift, int& x, int& y) {
  if (Closed()) return false;
  if (pointerKnown_) x = pointerX_, y = pointerY_;
  const int step = shift ? 10 : 1;
  int toX = x, toY = y;
  switch (key) {
    case kLeft: toX -= step; break;
    case kRight: toX += step; break;
    case kUp: toY -= step; break;
    case kDown: toY += step; break;
    default: return false;
  }
  const Rect screen = PictureRect();
  toX = std::max(screen.left, std::min(toX, screen.right - 1));
  toY = std::max(screen.top, std::min(toY, screen.bottom - 1));
  if (toX == x && toY == y) return false;
  x = toX;
  y = toY;
  MouseMove(x, y);
  return true;
}

RegionOverlay::State RegionOverlay::MouseUp(Button button, int x, int y) {
  if (Closed()) return state_;
  if (editor_) {
    if (button != Button::Left) return state_;
    return Apply(editor_->Release(markup::Editor::Button::Left, {x, y}, mods_));
  }
  if (state_ != State::Dragging || selection_.Empty()) return state_ = State::Cancelled;
  if (renderer_ && (editAlways_ || mods_.ctrl)) {
    const Rect kept = selection_.Intersect(PictureRect());
    if (kept.Empty()) return state_ = State::Cancelled;
    StartEditing(kept);
    return state_;
  }
  picture_ = CopyArea(frozen_, selection_);
  return state_ = State::Selected;
}

RegionOverlay::State RegionOverlay::KeyPress(int key) {
  // While editing, the keys come as EditKey; Esc among them.
  if (!Closed() && !editor_ && key == kEsc) state_ = State::Cancelled;
  return state_;
}

void CaptureRegion(const CaptureServices& sv, OverlayWindow& window, Point pointer) {
  WithinMemory(platform::CaptureKind::Region, sv, [&] {
    Bitmap picture;
    bool copyOnly = false;
    {
      const Monitors monitors = sv.screen.Monitors();
      const Settings settings =
          ReadSettings(sv.save.profile, sv.save.system, kCaptureKeys | kRegionKeys);
      const Rect area = CaptureArea(settings.Monitors, monitors, pointer);
      RegionOverlay overlay(GrabArea(sv.screen, area, monitors), MonitorsIn(monitors, area));
      overlay.ShowMagnifier(settings.Magnifier);
      overlay.AllowEditing(settings.Edit, window.KeptStyle(), window.Lettering());
      window.ShowModal(overlay, area);
      window.KeptStyle() = overlay.EditStyle();
      if (overlay.state() != RegionOverlay::State::Selected &&
          overlay.state() != RegionOverlay::State::Copied)
        return;
      copyOnly = overlay.state() == RegionOverlay::State::Copied;
      picture = overlay.TakeSelection();
    }
    // Copied: on the clipboard only, with no file and no notice.
    if (copyOnly)
      sv.clipboard.PutPicture(picture);
    else
      Deliver(picture, platform::CaptureKind::Region, sv);
  });
}

}  // namespace capzelt
