#include "capture/overlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <stdexcept>
#include <utility>

#include "capture/magnifier.h"
#include "capture/monitors.h"
#include "capture/window_pick.h"
#include "image/convert.h"
#include "image/dirty_rects.h"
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
  std::vector<Rect> taken = MergeDirty(dirty_);
  dirty_.clear();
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
  if (outlineShown_) {
    text = Readout::Text(outlined_);
    area = Readout::Place(monitor, outlined_, text);
  } else if (state_ == State::Dragging) {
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

void RegionOverlay::PickWindows(std::vector<Rect> windows) {
  picking_ = true;
  windows_ = std::move(windows);
}

// The outline of `target` (none: no outline): a frame just outside it, a line of the editing
// frame's blue outside a white one, so that it shows on light and dark alike. Where the
// frame would leave the picture (a maximised window, a monitor) it goes just inside instead.
// Four thin layers, not pixels of the display: the cross-hair inverts those, and the outline
// must never reach a file.
void RegionOverlay::Outline(const std::optional<Rect>& target, int dpi) {
  if (target.has_value() == outlineShown_ &&
      (!target || (*target == outlined_ && dpi == outlineDpi_)))
    return;
  for (const Layer& l : outlineLayers_) Dirty(l.area);
  outlineLayers_.clear();
  outlineSides_.clear();
  outlineShown_ = target.has_value();
  if (!target) return;
  outlined_ = *target;
  outlineDpi_ = dpi;
  const int t = Scaled(2, dpi);
  const Rect picture = PictureRect();
  const Rect outer = {std::max(outlined_.left - t, picture.left),
                      std::max(outlined_.top - t, picture.top),
                      std::min(outlined_.right + t, picture.right),
                      std::min(outlined_.bottom + t, picture.bottom)};
  const Rect sides[] = {{outer.left, outer.top, outer.right, outer.top + t},
                        {outer.left, outer.bottom - t, outer.right, outer.bottom},
                        {outer.left, outer.top + t, outer.left + t, outer.bottom - t},
                        {outer.right - t, outer.top + t, outer.right, outer.bottom - t}};
  outlineSides_.reserve(4);  // the layers point into it
  for (const Rect& side : sides) {
    const Rect r = side.Intersect(outer);
    if (r.Empty()) continue;
    Bitmap b(r.Width(), r.Height(), 32);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const int depth = std::min({x - outer.left, outer.right - 1 - x, y - outer.top,
                                    outer.bottom - 1 - y});
        const uint32_t rgb = depth < (t + 1) / 2 ? kMarkColour : 0xFFFFFF;
        uint8_t* p = b.Row(y - r.top) + size_t(x - r.left) * 4;
        p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 0;
      }
    outlineSides_.push_back(std::move(b));
    outlineLayers_.push_back({r, &outlineSides_.back()});
    Dirty(r);
  }
}

std::vector<RegionOverlay::Layer> RegionOverlay::Layers() const {
  std::vector<Layer> layers = outlineLayers_;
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
  pickPending_ = outlineShown_;
  FollowPointer(x, y);
  return state_;
}

RegionOverlay::State RegionOverlay::MouseMove(int x, int y) {
  if (Closed() || (pointerKnown_ && x == pointerX_ && y == pointerY_)) return state_;
  if (editor_) {
    pointerKnown_ = true, pointerX_ = x, pointerY_ = y;
    return Apply(editor_->Move({x, y}, mods_));
  }
  if (pickPending_ && !DragRect({startX_, startY_}, dragWidth_, dragHeight_).Contains(x, y)) {
    pickPending_ = false;
    Outline(std::nullopt, 0);
  }
  if (pickPending_) {
    // Still a click: the outlined window stays chosen.
  } else if (state_ == State::Dragging) {
    selection_ = Rect::Between(startX_, startY_, x, y);
    ShowBright(selection_.Intersect(PictureRect()));
  } else {
    if (crossShown_) DrawCrossHair(crossX_, crossY_);
    DrawCrossHair(x, y);
    crossX_ = x;
    crossY_ = y;
    crossShown_ = true;
    if (picking_) {
      const std::optional<Rect> window = WindowAt(windows_, {x, y});
      const platform::Monitor monitor = MonitorUnder(x, y);
      const std::optional<Rect> target =
          window ? window : std::optional(monitor.area.Intersect(PictureRect()));
      Outline(target && !target->Empty() ? target : std::nullopt, monitor.dpi);
    }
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
  if (pickPending_) {
    pickPending_ = false;
    selection_ = outlined_;
    Outline(std::nullopt, 0);
  }
  if (state_ != State::Dragging || selection_.Empty()) return state_ = State::Cancelled;
  return Select(selection_);
}

// A selection made, by a drag or a click on a window: kept for editing when editing is
// allowed for it, else taken.
RegionOverlay::State RegionOverlay::Select(const Rect& selection) {
  if (renderer_ && (editAlways_ || mods_.ctrl)) {
    const Rect kept = selection.Intersect(PictureRect());
    if (kept.Empty()) return state_ = State::Cancelled;
    StartEditing(kept);
    return state_;
  }
  picture_ = CopyArea(frozen_, selection);
  return state_ = State::Selected;
}

RegionOverlay::State RegionOverlay::KeyPress(int key) {
  // While editing, the keys come as EditKey; Esc among them. A slip of C there must not throw
  // the markup away.
  if (Closed() || editor_) return state_;
  if (key == kEsc) return state_ = State::Cancelled;
  if ((key == 'C' || key == 'c') && state_ == State::Tracking && pointerKnown_ &&
      PictureRect().Contains(pointerX_, pointerY_)) {
    const uint8_t* p = frozen_.Row(pointerY_) + size_t(pointerX_) * 4;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", p[2], p[1], p[0]);
    colourText_ = text;
    state_ = State::ColourCopied;
  }
  return state_;
}

void CaptureRegion(const CaptureServices& sv, OverlayWindow& window, platform::WindowList& windows,
                   Point pointer) {
  WithinMemory(platform::CaptureKind::Region, sv, [&] {
    Bitmap picture;
    bool copyOnly = false;
    {
      const Monitors monitors = sv.screen.Monitors();
      const Settings settings =
          ReadSettings(sv.save.profile, sv.save.system, kCaptureKeys | kRegionKeys);
      const Rect area = CaptureArea(settings.Monitors, monitors, pointer);
      // Listed while the screen is grabbed, so that both show the same moment and the list (a
      // question to the system per window) adds next to nothing to the opening. Where no thread
      // can be started, the list is made by get().
      std::future<std::vector<platform::TopLevelWindow>> listed;
      if (settings.PickWindow)
        listed = std::async([&windows] { return windows.TopLevelWindows(); });
      RegionOverlay overlay(GrabArea(sv.screen, area, monitors), MonitorsIn(monitors, area));
      if (listed.valid()) overlay.PickWindows(WindowsIn(listed.get(), area));
      overlay.ShowMagnifier(settings.Magnifier);
      overlay.AllowEditing(settings.Edit, window.KeptStyle(), window.Lettering());
      window.ShowModal(overlay, area);
      window.KeptStyle() = overlay.EditStyle();
      if (overlay.state() == RegionOverlay::State::ColourCopied) {
        sv.clipboard.PutText(overlay.ColourText());
        return;
      }
      if (overlay.state() == RegionOverlay::State::Pinned ||
          overlay.state() == RegionOverlay::State::TextRead) {
        const Rect s = overlay.PinnedRect();
        const Rect at{s.left + area.left, s.top + area.top, s.right + area.left,
                      s.bottom + area.top};
        if (overlay.state() == RegionOverlay::State::Pinned)
          window.Pin(overlay.TakeSelection(), at);
        else
          window.ReadText(overlay.TakeSelection(), at);
        return;
      }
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
