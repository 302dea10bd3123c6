#pragma once
// The editing overlay's steps, replayed through RegionOverlay's own handlers, for the native
// benchmark (bench/edit_bench.cpp) and the one under Wine (tests/gui/edit_bench_win32.cpp):
// a selection kept for editing, 50 shapes of every kind drawn on it with the mouse and the
// keys, then one of three gestures whose pointer moves are timed one by one.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/overlay.h"

namespace capzelt::bench {

using Button = RegionOverlay::Button;

// The gestures timed: a pen stroke across the shapes, the selection moved (dragged inside it
// with no tool) and its bottom right handle dragged.
enum class Gesture { Pen, Move, Handle };
inline const char* GestureName(Gesture g) {
  return g == Gesture::Pen ? "pen" : g == Gesture::Move ? "move" : "handle";
}

// A selection kept for editing, as a release with Ctrl held keeps it.
inline void KeepSelection(RegionOverlay& overlay, const Rect& s) {
  overlay.MouseDown(Button::Left, s.left, s.top);
  overlay.MouseMove(s.right, s.bottom);
  overlay.Modifiers(false, true);
  overlay.MouseUp(Button::Left, s.right, s.bottom);
  overlay.Modifiers(false, false);
}

// 50 shapes of the eight kinds spread over `s`, drawn as the user draws them: the tool's key,
// a press, moves, a release (a text typed at a click); then no tool again.
inline void DrawFiftyShapes(RegionOverlay& overlay, const Rect& s) {
  const int keys[] = {'R', 'E', 'A', 'P', 'M', 'T', 'N', 'B'};
  const int w = s.Width(), h = s.Height();
  for (int i = 0; i < 50; ++i) {
    const int key = keys[i % 8];
    overlay.Key(key, false, false);
    overlay.Wheel(i % 3 == 0 ? 120 : -120, false);  // the widths turn
    const int x = s.left + 20 + (i * 373) % std::max(1, w - w / 4 - 40);
    const int y = s.top + 20 + (i * 211) % std::max(1, h - h / 4 - 40);
    const int dx = w / 5 + i, dy = h / 6 - i;
    overlay.MouseDown(Button::Left, x, y);
    if (key == 'T') {
      overlay.MouseUp(Button::Left, x, y);
      overlay.TakeTextRequest();
      overlay.FinishText("Step " + std::to_string(i) + "\n第二行");
    } else {
      const int steps = key == 'P' || key == 'M' ? 60 : 8;
      for (int k = 1; k <= steps; ++k)
        overlay.MouseMove(x + dx * k / steps, y + (dy * k / steps) + (k * k) % 23);
      overlay.MouseUp(Button::Left, x + dx, y + dy);
    }
    overlay.Key(key, false, false);  // the same key again: back to adjusting
  }
  overlay.TakeDirtyRects();
}

// An overlay over `screen` (one or more monitors) editing `s` with 50 shapes drawn.
inline std::unique_ptr<RegionOverlay> EditedOverlay(Bitmap screen,
                                                    std::vector<platform::Monitor> monitors,
                                                    platform::TextPainter& text, const Rect& s,
                                                    bool magnifier = true) {
  auto overlay = std::make_unique<RegionOverlay>(std::move(screen), std::move(monitors));
  overlay->ShowMagnifier(magnifier);
  overlay->AllowEditing(false, markup::Style{}, text);
  KeepSelection(*overlay, s);
  DrawFiftyShapes(*overlay, s);
  return overlay;
}

// Starts `g` on an editing overlay whose selection is `s`; Move(i) is then the i-th pointer
// move (a press is held throughout, as in a drag).
class GestureReplay {
 public:
  GestureReplay(RegionOverlay& overlay, const Rect& s, Gesture g)
      : overlay_(overlay), s_(s), g_(g) {
    if (g == Gesture::Pen) overlay.Key('P', false, false);
    start_ = g == Gesture::Handle ? Point{s.right + 2, s.bottom + 2}
                                  : Point{s.left + s.Width() / 4, s.top + s.Height() / 4};
    overlay.MouseDown(Button::Left, start_.x, start_.y);
    overlay.TakeDirtyRects();
  }
  // The pointer's i-th place: a pen stroke wanders across the selection a few pixels a move;
  // the selection and the handle go back and forth by a few pixels, as a hand drags.
  Point At(int i) const {
    if (g_ == Gesture::Pen) {
      const int span = s_.Width() / 2;
      const int t = i % (2 * span);
      const int x = s_.left + s_.Width() / 4 + (t < span ? t : 2 * span - t);
      return {x, s_.top + s_.Height() / 4 + (i * 7) % (s_.Height() / 2)};
    }
    const int phase = i % 80, d = phase < 40 ? phase : 80 - phase;
    return {start_.x + 3 * d, start_.y + 2 * d};
  }
  void Move(int i) {
    const Point p = At(i);
    overlay_.MouseMove(p.x, p.y);
  }

 private:
  RegionOverlay& overlay_;
  Rect s_;
  Gesture g_;
  Point start_;
};

// The value below which `share` of the sorted values lie.
inline double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t i = std::min(values.size() - 1, size_t(share * double(values.size())));
  return values[i];
}

}  // namespace capzelt::bench
