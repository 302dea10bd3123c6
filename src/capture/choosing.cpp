#include "capture/choosing.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "capture/window_pick.h"
#include "image/colours.h"
#include "platform/input.h"

namespace capzelt {

Choosing::Choosing(OverlayCanvas& canvas, const Options& options)
    : canvas_(canvas), options_(options) {}

// Inverts column x over the picture's height, then row y over its width; the crossing pixel is
// inverted by both lines and so keeps its value. Drawing the same cross-hair again erases it.
void Choosing::InvertCrossHair(Point p) {
  Bitmap& d = canvas_.Display();
  const int w = d.width, h = d.height;
  if (p.x >= 0 && p.x < w) {
    for (int r = 0; r < h; ++r) {
      uint8_t* px = d.Row(r) + size_t(p.x) * 4;
      px[0] = uint8_t(~px[0]), px[1] = uint8_t(~px[1]), px[2] = uint8_t(~px[2]);
    }
    canvas_.Dirty({p.x, 0, p.x + 1, h});
  }
  if (p.y >= 0 && p.y < h) {
    uint8_t* row = d.Row(p.y);
    for (size_t i = 0; i < size_t(w) * 4; ++i) row[i] ^= (i & 3) == 3 ? 0 : 0xFF;
    canvas_.Dirty({0, p.y, w, p.y + 1});
  }
}

// Shows `shown` (inside the picture) undarkened instead of the current bright part, touching
// only the pixels that change.
void Choosing::ShowBright(const Rect& shown) {
  const Rect next = shown.Empty() ? Rect{} : shown;
  for (const Rect& r : bright_.Subtract(next)) canvas_.Darken(r);
  for (const Rect& r : next.Subtract(bright_)) canvas_.Brighten(r);
  bright_ = next;
}

// The magnifier and the readout follow the pointer at `p` and the current selection; the
// magnifier is made anew, as what it shows has changed with the pointer or the selection.
void Choosing::FollowPointer(Point p) {
  const platform::Monitor monitor = canvas_.MonitorUnder(p);
  if (options_.magnifier) ShowMagnifier(canvas_, magnifier_, p, bright_);
  if (outlineShown_)
    readout_.Follow(canvas_, monitor, outlined_);
  else if (dragging_)
    readout_.Follow(canvas_, monitor, selection_);
  else
    readout_.Hide(canvas_);
}

std::vector<std::pair<Rect, Bitmap>> OutlineSides(const Rect& target, int dpi,
                                                  const Rect& picture) {
  const int t = Scaled(2, dpi);
  const Rect outer = target.Inflate(t).Intersect(picture);
  std::vector<std::pair<Rect, Bitmap>> out;
  // The four sides: the bands above and below, then left and right between them.
  for (const Rect& r : outer.Subtract(outer.Inflate(-t))) {
    Bitmap b(r.Width(), r.Height(), 32);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const int depth = std::min({x - outer.left, outer.right - 1 - x, y - outer.top,
                                    outer.bottom - 1 - y});
        const uint32_t rgb = depth < (t + 1) / 2 ? kMarkColour : 0xFFFFFF;
        uint8_t* p = b.Row(y - r.top) + size_t(x - r.left) * 4;
        p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 0;
      }
    out.emplace_back(r, std::move(b));
  }
  return out;
}

// Layers, not pixels of the display: the cross-hair inverts those, and the outline must never
// reach a file.
void Choosing::SetOutline(const std::optional<Rect>& target, int dpi) {
  if (target.has_value() == outlineShown_ &&
      (!target || (*target == outlined_ && dpi == outlineDpi_)))
    return;
  for (PlacedPicture& side : outline_) side.Hide(canvas_);
  outline_.clear();
  outlineShown_ = target.has_value();
  if (!target) return;
  outlined_ = *target;
  outlineDpi_ = dpi;
  for (auto& [area, picture] : OutlineSides(outlined_, dpi, canvas_.Area()))
    outline_.emplace_back().Show(canvas_, area, std::move(picture));
}

void Choosing::AddLayers(std::vector<Layer>& layers) const {
  for (const PlacedPicture& side : outline_) side.AddTo(layers);
  magnifier_.AddTo(layers);
  readout_.AddTo(layers);
}

Step Choosing::Press(OverlayButton button, Point p, OverlayKeys) {
  if (button == OverlayButton::Right) return {Outcome::Cancel};
  ShowBright({});
  if (cross_) InvertCrossHair(*cross_);
  cross_.reset();
  start_ = p;
  dragRect_ = platform::DragRectAt(p, canvas_.Monitors(), options_.dragSize);
  selection_ = {p.x, p.y, p.x, p.y};
  dragging_ = true;
  pickPending_ = outlineShown_;
  FollowPointer(p);
  return {};
}

Step Choosing::Move(Point p, OverlayKeys) {
  if (pickPending_ && !dragRect_.Contains(p.x, p.y)) {
    pickPending_ = false;
    SetOutline(std::nullopt, 0);
  }
  if (pickPending_) {
    // Still a click: the outlined window stays chosen.
  } else if (dragging_) {
    selection_ = Rect::Between(start_.x, start_.y, p.x, p.y);
    ShowBright(selection_.Intersect(canvas_.Area()));
  } else {
    if (cross_) InvertCrossHair(*cross_);
    InvertCrossHair(p);
    cross_ = p;
    if (options_.picking) {
      const std::optional<Rect> window = WindowAt(options_.windows, p);
      const platform::Monitor monitor = canvas_.MonitorUnder(p);
      const std::optional<Rect> target =
          window ? window : std::optional(monitor.area.Intersect(canvas_.Area()));
      SetOutline(target && !target->Empty() ? target : std::nullopt, monitor.dpi);
    }
  }
  FollowPointer(p);
  return {};
}

Step Choosing::Release(OverlayButton, Point, OverlayKeys) {
  if (pickPending_) {
    pickPending_ = false;
    selection_ = outlined_;
    SetOutline(std::nullopt, 0);
  }
  if (!dragging_ || selection_.Empty()) return {Outcome::Cancel};
  return {Outcome::Chosen, selection_};
}

Step Choosing::Key(int key, OverlayKeys keys, std::optional<Point> pointer) {
  if (key == platform::kEscapeKey) return {Outcome::Cancel};
  if (key == 'C' && !keys.ctrl && !dragging_ && pointer &&
      canvas_.Area().Contains(pointer->x, pointer->y)) {
    const uint8_t* p = canvas_.Frozen().Row(pointer->y) + size_t(pointer->x) * 4;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", p[2], p[1], p[0]);
    return {Outcome::CopyColour, {}, text};
  }
  if (key == platform::kTabKey && !keys.ctrl && !dragging_ && options_.last &&
      !options_.last->Empty() && canvas_.Area().Contains(*options_.last))
    return {Outcome::Keep, *options_.last};
  return {};
}

Bitmap Choosing::Picture(const Rect& selection) const {
  return CopyArea(canvas_.Frozen(), selection);
}

}  // namespace capzelt
