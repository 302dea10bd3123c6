/*
 * Feeds the region overlay mouse and key events by hand and compares what it shows and what it
 * yields with values the tests work out themselves, pixel by pixel. The earlier tests use a
 * RegionOverlay on its own, over a synthetic picture whose colours follow from the coordinates.
 * The later ones run a whole capture through the fixture: a script plays the user while the
 * overlay is open, and the result is read from the saved file, the clipboard and the balloons.
 * Repaint checks depend on order: empty the dirty rectangles, copy the display and the layers,
 * send one event, then take the dirty rectangles.
 */
#include "capture/region_capture.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/texts.h"
#include "capture/magnifier.h"
#include "image/dirty_rects.h"
#include "fakes/capture_fixture.h"
#include "fakes/refused_allocation.h"
#include "fakes/scripted_overlay_window.h"

namespace capzelt {
namespace {

using Button = RegionOverlay::Button;
using State = RegionOverlay::State;

// Small enough for the colour ramps of ScreenColour to stay inside a byte: at (19, 13) red has
// fallen to 250 - 133 - 65 = 52, green has risen to 203 and blue to 211. A larger picture would
// let red go below zero and spill into the other channels.
constexpr int W = 20, H = 14;

// The frozen screen of the overlay tests: pixel (x, y) has blue 40 + 9x, green 60 + 11y and
// red 250 - 7x - 5y, so darkening changes every pixel and saturates some blues.
uint32_t ScreenColour(int x, int y) {  // 0xRRGGBB
  // Blue depends on x alone and green on y alone, so no two pixels share a colour and a picture
  // shifted by one pixel fails the comparison.
  return uint32_t(250 - 7 * x - 5 * y) << 16 | uint32_t(60 + 11 * y) << 8 | uint32_t(40 + 9 * x);
}

// Builds the picture afresh on each call, since the overlay takes it over and the tests still need
// the original colours, which they get from ScreenColour.
Bitmap Screen() {
  Bitmap b(W, H, 32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint32_t c = ScreenColour(x, y);
      uint8_t* p = b.Row(y) + 4 * x;
      // Blue comes first in memory, then green and red; the fourth byte carries no colour and
      // PixelOf leaves it out.
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = 0;
    }
  return b;
}

// The expected darkening, worked out apart from the overlay's own code: each channel loses 64 and
// stops at 0. Pixel (0, 0) is 250, 60, 40 in red, green, blue and becomes 186, 0, 0. The cast to
// int lets the difference go below zero before max cuts it; unsigned it would wrap to a huge
// value.
uint32_t Darkened(uint32_t c) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= uint32_t(std::max(int((c >> shift) & 0xFF) - 64, 0)) << shift;
  return out;
}

// Turns the bytes blue, green, red back into 0xRRGGBB, the form ScreenColour and Darkened use. It
// does not check the coordinates, so callers compare the sizes first.
uint32_t PixelOf(const Bitmap& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// What the overlay must show: darkened, `bright` undarkened, and the cross-hair at (cx, cy)
// (none for -1, -1) inverted except at its crossing.
void ExpectDisplay(const RegionOverlay& overlay, Rect bright = {}, int cx = -1, int cy = -1) {
  const Bitmap& d = overlay.Display();
  // A failed ASSERT returns from this helper but not from the test that called it. The sizes are
  // checked before the loop because reading pixels of a smaller display would run past its end.
  ASSERT_EQ(d.width, W);
  ASSERT_EQ(d.height, H);
  ASSERT_EQ(d.bitsPerPixel, 32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint32_t want = bright.Contains(x, y) ? ScreenColour(x, y) : Darkened(ScreenColour(x, y));
      // True on exactly one of the two lines, so the crossing, where both comparisons hold, stays
      // as it was. With cx and cy at -1 neither holds for a pixel, and nothing is inverted.
      if ((x == cx) != (y == cy)) want ^= 0xFFFFFF;
      ASSERT_EQ(PixelOf(d, x, y), want) << "pixel " << x << "," << y;
    }
}

// What the layers show and where.
struct LayerShot {
  Rect area;
  // The bytes themselves, not the pointer a Layer has to its picture: the shot must keep the state
  // from before an event while the overlay goes on drawing.
  std::vector<uint8_t> pixels;
  // The place counts as well as the pixels, so a layer that moved with the same picture is a
  // change.
  bool operator==(const LayerShot& o) const { return area == o.area && pixels == o.pixels; }
};
// Keeps the overlay's order of layers, which the comparison of two such lists depends on.
std::vector<LayerShot> Layers(const RegionOverlay& overlay) {
  std::vector<LayerShot> shots;
  for (const Layer& layer : overlay.Layers())
    shots.push_back({layer.area, layer.picture->pixels});
  return shots;
}

// The dirty rectangles hold every changed pixel of the display and, when the layers changed,
// every pixel of their places before (`layersBefore`) and after; with `maxArea` 0 none holds
// more than MergedAreaLimit of the changed pixels inside it (rectangles side by side are painted
// as one), else their areas add up to no more than `maxArea`.
void ExpectDirtyIsTheChange(const Bitmap& before, const std::vector<LayerShot>& layersBefore,
                            RegionOverlay& overlay, long maxArea = 0) {
  const Bitmap& d = overlay.Display();
  // Taking the rectangles also empties the overlay's list, so they cover what happened since the
  // last take. The caller must have emptied it before copying `before`, or older changes would be
  // counted against this event.
  const std::vector<Rect> dirty = overlay.TakeDirtyRects();
  std::vector<Rect> layers;
  const std::vector<LayerShot> layersAfter = Layers(overlay);
  // The layers are not drawn into the display, so comparing displays cannot reveal them. When they
  // differ, their old places must be repainted to remove them and the new ones to show them; when
  // they are equal the list stays empty and they ask for no repaint.
  if (layersAfter != layersBefore)
    for (const auto* shots : {&layersBefore, &layersAfter})
      for (const LayerShot& shot : *shots) layers.push_back(shot.area);
  long area = 0;
  for (const Rect& r : dirty) {
    // Every rectangle has to lie within the display and hold at least one pixel, also when the
    // selection itself reaches beyond the screen.
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= d.width && r.bottom <= d.height &&
                r.Width() > 0 && r.Height() > 0);
    // Overlapping rectangles are counted once each, so an overlap uses up the allowance of maxArea
    // twice.
    area += long(r.Width()) * r.Height();
  }
  auto any = [x = 0, y = 0](const std::vector<Rect>& rects, int px, int py) mutable {
    x = px, y = py;
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.Contains(x, y); });
  };
  // One counter for each dirty rectangle; a changed pixel inside two overlapping rectangles counts
  // for both.
  std::vector<long> changedIn(dirty.size());
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const bool changed = PixelOf(before, x, y) != PixelOf(d, x, y) || any(layers, x, y);
      if (!changed) continue;
      // One half of the check: nothing that changed may be left out, or the window would keep
      // showing the old pixel. The bounds after the loop are the other half, against repainting
      // too much.
      EXPECT_TRUE(any(dirty, x, y)) << "changed pixel " << x << "," << y << " is not dirty";
      for (size_t i = 0; i < dirty.size(); ++i) changedIn[i] += dirty[i].Contains(x, y);
    }
  // A total suits the cross-hair, whose full-length lines may hold many pixels that stay the same.
  // Without a total each rectangle is held to the pixels that changed inside it, so one oversized
  // rectangle cannot hide behind several tight ones.
  if (maxArea != 0) {
    EXPECT_LE(area, maxArea);
  } else {
    for (size_t i = 0; i < dirty.size(); ++i)
      EXPECT_LE(long(dirty[i].Width()) * dirty[i].Height(), MergedAreaLimit(changedIn[i]))
          << "dirty " << dirty[i].left << "," << dirty[i].top << "," << dirty[i].right << ","
          << dirty[i].bottom << " holds too much that did not change";
  }
}

// The first paint has to cover the whole window, here as one rectangle of 20 x 14. The second take
// finds nothing, which shows that taking empties the list.
TEST(RegionOverlay, OpensFrozenAndDarkenedWithNoCrossHair) {
  RegionOverlay overlay(Screen());
  EXPECT_EQ(overlay.state(), State::Tracking);
  ExpectDisplay(overlay);
  const std::vector<Rect> dirty = overlay.TakeDirtyRects();
  ASSERT_EQ(dirty.size(), 1u);
  EXPECT_EQ(dirty[0].Width(), W);
  EXPECT_EQ(dirty[0].Height(), H);
  EXPECT_TRUE(overlay.TakeDirtyRects().empty());
}

// The moves include a repeated point, where nothing may change, and two opposite corners, where
// the lines run along the edges. The bound is 2 * (20 + 14) = 68 pixels: an old and a new line in
// each direction. No layers are expected, as there is neither a magnifier nor a drag.
TEST(RegionOverlay, TheCrossHairFollowsThePointerAndErasesItself) {
  RegionOverlay overlay(Screen());
  overlay.TakeDirtyRects();
  const struct { int x, y; } moves[] = {{5, 3}, {9, 9}, {9, 9}, {0, 0}, {19, 13}, {9, 0}};
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m.x) + "," + std::to_string(m.y));
    // A copy, because the display changes with the next move and the comparison needs it as it
    // was.
    const Bitmap before = overlay.Display();
    EXPECT_EQ(overlay.MouseMove(m.x, m.y), State::Tracking);
    ExpectDisplay(overlay, {}, m.x, m.y);
    EXPECT_EQ(PixelOf(overlay.Display(), m.x, m.y), Darkened(ScreenColour(m.x, m.y)))
        << "the crossing keeps its darkened value";
    // At most the old and the new lines; the crossings overlap and do not change.
    ExpectDirtyIsTheChange(before, {}, overlay, 2 * (W + H));
  }
}

TEST(RegionOverlay, APressErasesTheCrossHairAndStartsASelection) {
  RegionOverlay overlay(Screen());
  // The press comes at (6, 4), not where the pointer was last seen, so the lines to remove are
  // those through (5, 3) and not those through the pressed point.
  overlay.MouseMove(5, 3);
  EXPECT_EQ(overlay.MouseDown(Button::Left, 6, 4), State::Dragging);
  ExpectDisplay(overlay);
  // Inverting a pixel twice restores it, so lines inverted once more after they were erased would
  // come back; this move would show that.
  overlay.MouseMove(6, 4);  // the drag changes nothing at the old cross-hair's lines
  ExpectDisplay(overlay);
}

struct DragCase {
  Button button;
  // The press at (x0, y0), then the last move and the release at (x1, y1).
  int x0, y0, x1, y1;
};

// Whichever corner the drag starts from, the smaller coordinates become left and top and the
// larger ones right and bottom, and the latter are excluded: 12 - 10 = 2 each way. Left and middle
// button select alike, and the picture has the original colours although the screen around it is
// shown darkened.
TEST(RegionOverlay, DragsInEveryDirectionSelectTheSameRectangle) {
  // From (10, 10) to (12, 12) and the three mirrored drags: the 2 x 2 picture of the screen
  // pixels (10, 10), (11, 10), (10, 11), (11, 11); the pixel under the pointer is left out.
  const DragCase cases[] = {{Button::Left, 10, 10, 12, 12},
                            {Button::Middle, 12, 12, 10, 10},
                            {Button::Left, 12, 10, 10, 12},
                            {Button::Middle, 10, 12, 12, 10}};
  for (const DragCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
    RegionOverlay overlay(Screen());
    overlay.MouseMove(c.x0, c.y0);
    overlay.MouseDown(c.button, c.x0, c.y0);
    overlay.MouseMove(c.x1, c.y1);
    ExpectDisplay(overlay, {10, 10, 12, 12});
    EXPECT_EQ(overlay.MouseUp(c.button, c.x1, c.y1), State::Selected);
    const Bitmap& s = overlay.Picture();
    ASSERT_EQ(s.width, 2);
    ASSERT_EQ(s.height, 2);
    EXPECT_EQ(s.bitsPerPixel, 32);
    EXPECT_EQ(PixelOf(s, 0, 0), ScreenColour(10, 10));
    EXPECT_EQ(PixelOf(s, 1, 0), ScreenColour(11, 10));
    EXPECT_EQ(PixelOf(s, 0, 1), ScreenColour(10, 11));
    EXPECT_EQ(PixelOf(s, 1, 1), ScreenColour(11, 11));
  }
}

// The release ends the drag but adds no corner. The selection runs from (10, 10) to the last move
// at (12, 12), so it is 2 x 2; the release point (3, 1) would have made it 7 x 9, and the earlier
// move to (16, 13) leaves no trace.
TEST(RegionOverlay, TheReleaseSavesTheLastMovesRectangleNotItsOwnPoint) {
  RegionOverlay overlay(Screen());
  overlay.MouseDown(Button::Left, 10, 10);
  overlay.MouseMove(16, 13);
  overlay.MouseMove(12, 12);
  EXPECT_EQ(overlay.MouseUp(Button::Left, 3, 1), State::Selected);
  EXPECT_EQ(overlay.Picture().width, 2);
  EXPECT_EQ(overlay.Picture().height, 2);
  EXPECT_EQ(PixelOf(overlay.Picture(), 0, 0), ScreenColour(10, 10));
}

// The picture keeps the size of the drag even where the screen ends. From (18, 12) to (22, 16) it
// is 4 x 4 with 2 x 2 pixels of screen; from (2, 3) to (-3, -1) it is 5 x 4 with 2 x 3 pixels of
// screen in its lower right corner.
TEST(RegionOverlay, ASelectionBeyondTheScreenIsWhiteOutsideIt) {
  const struct {
    int x0, y0, x1, y1;
  } cases[] = {{18, 12, 22, 16}, {2, 3, -3, -1}};
  for (const auto& c : cases) {
    RegionOverlay overlay(Screen());
    overlay.MouseDown(Button::Left, c.x0, c.y0);
    overlay.MouseMove(c.x1, c.y1);
    const Rect sel{std::min(c.x0, c.x1), std::min(c.y0, c.y1), std::max(c.x0, c.x1),
                   std::max(c.y0, c.y1)};
    ExpectDisplay(overlay, sel);
    // The selection reaches outside, but what is to be repainted must be cut to the screen.
    for (const Rect& r : overlay.TakeDirtyRects())
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= W && r.bottom <= H);
    ASSERT_EQ(overlay.MouseUp(Button::Left, c.x1, c.y1), State::Selected);
    const Bitmap& s = overlay.Picture();
    ASSERT_EQ(s.width, sel.Width());
    ASSERT_EQ(s.height, sel.Height());
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        // Picture coordinates count from the selection's corner, so adding it gives the screen's.
        // In the second case picture pixel (0, 0) is screen (-3, -1) and therefore white.
        const int sx = sel.left + x, sy = sel.top + y;
        const bool on = sx >= 0 && sy >= 0 && sx < W && sy < H;
        EXPECT_EQ(PixelOf(s, x, y), on ? ScreenColour(sx, sy) : 0xFFFFFFu) << x << "," << y;
      }
  }
}

TEST(RegionOverlay, TheDragRepaintsOnlyTheChangedPixels) {
  RegionOverlay overlay(Screen());
  overlay.MouseMove(8, 6);
  overlay.MouseDown(Button::Left, 8, 6);
  // Drops what the move and the press left to repaint, so that the first drag step answers for its
  // own changes alone.
  overlay.TakeDirtyRects();
  // Growing, shrinking, crossing the start point, leaving the screen, coming back.
  const struct { int x, y; } moves[] = {{11, 9}, {15, 12}, {12, 10}, {12, 10}, {4, 3},
                                        {8, 12}, {25, -4}, {-2, 20}, {9, 7}};
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m.x) + "," + std::to_string(m.y));
    const Bitmap before = overlay.Display();
    const std::vector<LayerShot> layers = Layers(overlay);
    EXPECT_EQ(overlay.MouseMove(m.x, m.y), State::Dragging);
    // The selection spans the press at (8, 6) and the pointer. Going from (15, 12) back to (12,
    // 10) shrinks it from 7 x 6 to 4 x 4, so 42 - 16 = 26 pixels must turn dark again.
    ExpectDisplay(overlay, {std::min(8, m.x), std::min(6, m.y), std::max(8, m.x), std::max(6, m.y)});
    ExpectDirtyIsTheChange(before, layers, overlay);
  }
}

// A second press while dragging moves the start to its own point: the result is 2 x 2 from (10,
// 10), not the area begun at (2, 2). The left release ends the drag although the middle button was
// pressed last, so the buttons need not match.
TEST(RegionOverlay, APressDuringADragStartsItAnew) {
  RegionOverlay overlay(Screen());
  overlay.MouseMove(5, 5);
  overlay.MouseDown(Button::Left, 2, 2);
  overlay.MouseMove(8, 8);
  EXPECT_EQ(overlay.MouseDown(Button::Middle, 10, 10), State::Dragging);
  ExpectDisplay(overlay);  // no selection and still no cross-hair
  overlay.MouseMove(12, 12);
  ASSERT_EQ(overlay.MouseUp(Button::Left, 12, 12), State::Selected);
  EXPECT_EQ(overlay.Picture().width, 2);
  EXPECT_EQ(PixelOf(overlay.Picture(), 0, 0), ScreenColour(10, 10));
}

TEST(RegionOverlay, EmptySelectionsAndCancelsCloseWithoutAPicture) {
  struct Case {
    const char* name;
    // Sent in order; the last one is the event that has to close the overlay.
    std::vector<std::function<State(RegionOverlay&)>> events;
  };
  using O = RegionOverlay;
  // In the first case the release at (9, 9) follows the press with no move between them, so the
  // selection is still empty: the release's own point does not count. A selection without width or
  // without height is empty too.
  const Case cases[] = {
      {"press and release", {[](O& o) { return o.MouseDown(Button::Left, 4, 4); },
                             [](O& o) { return o.MouseUp(Button::Left, 9, 9); }}},
      {"release without press", {[](O& o) { return o.MouseMove(4, 4); },
                                 [](O& o) { return o.MouseUp(Button::Left, 4, 4); }}},
      {"no width", {[](O& o) { return o.MouseDown(Button::Left, 4, 4); },
                    [](O& o) { return o.MouseMove(4, 9); },
                    [](O& o) { return o.MouseUp(Button::Left, 4, 9); }}},
      {"no height", {[](O& o) { return o.MouseDown(Button::Middle, 4, 4); },
                     [](O& o) { return o.MouseMove(9, 4); },
                     [](O& o) { return o.MouseUp(Button::Middle, 9, 4); }}},
      {"right button", {[](O& o) { return o.MouseMove(4, 4); },
                        [](O& o) { return o.MouseDown(Button::Right, 4, 4); }}},
      {"right button while dragging", {[](O& o) { return o.MouseDown(Button::Left, 4, 4); },
                                       [](O& o) { return o.MouseMove(9, 9); },
                                       [](O& o) { return o.MouseDown(Button::Right, 9, 9); }}},
      {"Esc", {[](O& o) { return o.Key('A'); },
               [](O& o) { return o.Key(platform::kEscapeKey); }}},
      {"Esc while dragging", {[](O& o) { return o.MouseDown(Button::Left, 4, 4); },
                              [](O& o) { return o.MouseMove(9, 9); },
                              [](O& o) { return o.Key(27); }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegionOverlay overlay(Screen());
    // Each event before the last must find the overlay open and must not cancel it, so the closing
    // is pinned to the last event. Closed() comes first, before the event is sent. Writing i + 1 <
    // size avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < c.events.size(); ++i)
      EXPECT_FALSE(overlay.Closed() || c.events[i](overlay) == State::Cancelled) << "event " << i;
    EXPECT_EQ(c.events.back()(overlay), State::Cancelled);
    EXPECT_TRUE(overlay.Picture().Empty());
    // Once closed, nothing moves any more.
    const Bitmap shown = overlay.Display();
    // Clears what the closing itself may have left, so that the empty list checked at the end
    // speaks for the three events sent after it.
    overlay.TakeDirtyRects();
    EXPECT_EQ(overlay.MouseDown(Button::Left, 1, 1), State::Cancelled);
    EXPECT_EQ(overlay.MouseMove(5, 5), State::Cancelled);
    EXPECT_EQ(overlay.MouseUp(Button::Left, 5, 5), State::Cancelled);
    EXPECT_EQ(overlay.Display().pixels, shown.pixels);
    EXPECT_TRUE(overlay.TakeDirtyRects().empty());
  }
}

// A picture large enough for the magnifier and the readout: pixel (x, y) is
// (x, y, 3x + 5y) in blue, green, red, each cut to a byte.
Bitmap LargeScreen(int w = 320, int h = 240) {
  // With 320 columns the values do wrap: pixel (300, 10) has blue 300 - 256 = 44 and red 950 - 768
  // = 182. Columns 256 apart look the same, as 3 * 256 is itself a multiple of 256.
  Bitmap b(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Row(y) + 4 * x;
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(3 * x + 5 * y), p[3] = 0;
    }
  return b;
}

// The overlay's display is the darkened picture with the selection bright and the cross-hair at
// `cross` (none: no cross-hair), nothing else: the magnifier and the readout are never drawn
// into it.
void ExpectPlainDisplay(const RegionOverlay& o, const Rect& bright,
                        std::optional<Point> cross = std::nullopt) {
  // Compared with LargeScreen at its default size, so the overlay under test must have been built
  // from the same picture.
  const Bitmap frozen = LargeScreen();
  const Bitmap& d = o.Display();
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const uint32_t c = PixelOf(frozen, x, y);
      uint32_t want = bright.Contains(x, y) ? c : Darkened(c);
      if (cross && (x == cross->x) != (y == cross->y)) want ^= 0xFFFFFF;
      ASSERT_EQ(PixelOf(d, x, y), want) << "pixel " << x << "," << y;
    }
}

// Each step is checked against Magnifier and Readout called directly, so the test covers where the
// overlay puts its layers, in which order and with what input, not how those two draw.
TEST(RegionOverlay, TheMagnifierFollowsThePointerAndTheReadoutTheDrag) {
  // The monitors meet at x 160 and differ in scale and in work area, so a layer placed or scaled
  // for the wrong one does not match.
  const std::vector<platform::Monitor> monitors = {{{0, 0, 160, 240}, {0, 0, 160, 220}, 96, true},
                                                   {{160, 0, 320, 240}, {160, 0, 320, 240}, 144, false}};
  RegionOverlay overlay(LargeScreen(), monitors);
  overlay.ShowMagnifier(true);
  EXPECT_TRUE(overlay.Layers().empty()) << "nothing before the pointer is known";
  overlay.TakeDirtyRects();
  const struct {
    bool press;
    int x, y;
  } steps[] = {{false, 20, 30}, {false, 21, 30}, {false, 200, 100}, {true, 40, 50},
               {false, 140, 90}, {false, 141, 92}, {false, 250, 200}, {false, 10, 20}};
  Point press;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.y));
    const Bitmap before = overlay.Display();
    const std::vector<LayerShot> layers = Layers(overlay);
    if (step.press) press = {step.x, step.y};
    if (step.press) overlay.MouseDown(Button::Left, step.x, step.y);
    else overlay.MouseMove(step.x, step.y);
    const bool dragging = overlay.state() == State::Dragging;
    // Meaningful once the press has come; until then the state is not Dragging and `bright` stays
    // empty.
    const Rect selection = Rect::Between(press.x, press.y, step.x, step.y);
    const Rect bright = dragging ? selection.Intersect({0, 0, 320, 240}) : Rect{};
    ExpectPlainDisplay(overlay, bright, dragging ? std::nullopt : std::optional(Point{step.x, step.y}));
    // The monitor under the pointer, not the one where the drag began, decides place and scale. A
    // drag from (40, 50) to (250, 200) therefore uses the right monitor at 144 for both layers.
    const platform::Monitor& m = monitors[step.x < 160 ? 0 : 1];
    const std::vector<Layer> shown = overlay.Layers();
    // The magnifier comes first and the readout of the size second, the latter during a drag only.
    ASSERT_EQ(shown.size(), dragging ? 2u : 1u);
    EXPECT_TRUE(shown[0].area == Magnifier::Place(m, step.x, step.y));
    EXPECT_EQ(shown[0].picture->pixels,
              Magnifier::Compose(LargeScreen(), bright, RegionOverlay::kDarkening,
                                 step.x, step.y, m.dpi).pixels);
    if (dragging) {
      const std::string text = Readout::Text(selection);
      EXPECT_TRUE(shown[1].area == Readout::Place(m, selection, text));
      EXPECT_EQ(shown[1].picture->pixels, Readout::Draw(text, m.dpi).pixels);
    }
    // A cross-hair move repaints whole lines, also where they cross without a change.
    long most = 0;
    // Lines may be repainted in full, two in each direction: 2 * (320 + 240) = 1120 pixels, plus
    // the places of the layers before and after. In a drag `most` stays 0, which selects the
    // stricter check of each rectangle.
    if (!dragging) {
      most = 2 * (320 + 240);
      for (const LayerShot& l : layers) most += long(l.area.Width()) * l.area.Height();
      for (const auto& l : shown) most += long(l.area.Width()) * l.area.Height();
    }
    ExpectDirtyIsTheChange(before, layers, overlay, most);
  }
  // The last step is (10, 20) with the press at (40, 50), hence 30 by 30; x 10 lies on the left
  // monitor, hence 96.
  EXPECT_EQ(overlay.Layers()[1].picture->pixels, Readout::Draw("30 \xC3\x97 30", 96).pixels);
  ASSERT_EQ(overlay.MouseUp(Button::Left, 10, 20), State::Selected);
  EXPECT_EQ(overlay.Picture().pixels, CopyArea(LargeScreen(), {10, 20, 40, 50}).pixels)
      << "the selection is the frozen picture alone";
}

TEST(RegionOverlay, WithoutTheMagnifierOnlyTheDragShowsItsSize) {
  RegionOverlay overlay(LargeScreen());
  overlay.MouseMove(100, 100);
  EXPECT_TRUE(overlay.Layers().empty());
  overlay.MouseDown(Button::Left, 100, 100);
  overlay.MouseMove(164, 148);
  const std::vector<Layer> shown = overlay.Layers();
  ASSERT_EQ(shown.size(), 1u);
  // The readout is 90 x 22 and starts at the selection's left edge; its bottom at 96 leaves 4 rows
  // free above the selection's top at 100.
  EXPECT_TRUE(shown[0].area == Rect({100, 74, 190, 96})) << "7 characters, above the selection";
  EXPECT_EQ(shown[0].picture->pixels, Readout::Draw("64 \xC3\x97 48", 96).pixels);
}

// The readout's picture while dragging: the layer after the magnifier.
std::vector<uint8_t> ReadoutOf(const RegionOverlay& o) { return o.Layers().back().picture->pixels; }

TEST(RegionOverlay, ArrowKeysStepThePointerInsideTheScreen) {
  RegionOverlay overlay(LargeScreen());
  platform::Monitor wholePicture;  // no monitors given: the picture is one at 100 %
  wholePicture.area = wholePicture.workArea = {0, 0, 320, 240};
  overlay.ShowMagnifier(true);
  int x = 50, y = 60;  // before any move, the step starts from the system's pointer
  // x and y go in as the system's pointer and come back as the place it should move to. No move
  // has reached the overlay yet, so it has no position of its own to start from.
  ASSERT_TRUE(overlay.ArrowKey(platform::kRightKey, false, x, y));
  x = 50, y = 60;
  overlay.MouseMove(x, y);
  // (key, shift, where the pointer goes; unmoved for a key that is no arrow)
  const struct { int key; bool shift; int x, y; } tracking[] = {
      {platform::kRightKey, false, 51, 60}, {platform::kDownKey, true, 51, 70},
      {'A', false, 51, 70}, {platform::kLeftKey, true, 41, 70}, {platform::kUpKey, false, 41, 69}};
  for (const auto& k : tracking) {
    // A plain arrow steps 1 pixel and one with Shift 10: 50 + 1 = 51, 60 + 10 = 70, 51 - 10 = 41,
    // 70 - 1 = 69. For another key the result is false and x and y keep their values.
    const bool moved = overlay.ArrowKey(k.key, k.shift, x, y);
    EXPECT_EQ(moved, k.key != 'A');
    EXPECT_EQ(x, k.x);
    EXPECT_EQ(y, k.y);
    ExpectPlainDisplay(overlay, {}, Point{k.x, k.y});  // the cross-hair follows at once
    EXPECT_TRUE(overlay.Layers()[0].area == Magnifier::Place(wholePicture, x, y));
  }
  overlay.MouseDown(Button::Left, x, y);
  overlay.MouseMove(100, 100);
  x = 100, y = 100;
  ASSERT_TRUE(overlay.ArrowKey(platform::kRightKey, true, x, y));
  ASSERT_TRUE(overlay.ArrowKey(platform::kDownKey, false, x, y));
  // The press was at (41, 69). From (100, 100) the two steps lead to (110, 101), so the selection
  // is 110 - 41 = 69 wide and 101 - 69 = 32 high.
  EXPECT_EQ(ReadoutOf(overlay), Readout::Draw("69 \xC3\x97 32", 96).pixels);
  // At the screen's edge the pointer stops; from beyond it (a drag outside) it comes to the
  // edge.
  overlay.MouseMove(319, 0);
  // The result is false when the pointer cannot move, yet x and y are still set: they held (110,
  // 101) from the steps before and come back as the overlay's own (319, 0).
  EXPECT_FALSE(overlay.ArrowKey(platform::kRightKey, false, x, y));
  EXPECT_FALSE(overlay.ArrowKey(platform::kUpKey, true, x, y));
  EXPECT_EQ(x, 319);
  EXPECT_EQ(y, 0);
  overlay.MouseMove(400, -30);
  x = 5, y = 5;  // where the system still thinks the pointer is: the overlay knows better
  // The step starts from the overlay's (400, -30), not from (5, 5). One to the left gives (399,
  // -30), which is then held to the screen as (319, 0); holding it to the edge before stepping
  // would give 318.
  ASSERT_TRUE(overlay.ArrowKey(platform::kLeftKey, false, x, y));
  EXPECT_EQ(x, 319);
  EXPECT_EQ(y, 0);
  // Measured from the press at (41, 69) to (319, 0): 319 - 41 = 278 wide and 69 high.
  EXPECT_EQ(ReadoutOf(overlay), Readout::Draw("278 \xC3\x97 69", 96).pixels);
  ASSERT_EQ(overlay.MouseUp(Button::Left, x, y), State::Selected);
  EXPECT_EQ(overlay.Picture().width, 278);
  overlay.Key(platform::kEscapeKey);
  EXPECT_FALSE(overlay.ArrowKey(platform::kLeftKey, false, x, y)) << "closed";
}

// The whole region capture, from the screen to the file.
struct RegionCaptureTest : test::RegionFixture {

  // Leaves the button down, so that each script decides how the drag ends: by a release, Esc, the
  // right button or Cancel.
  static void Drag(RegionOverlay& o, int x0, int y0, int x1, int y1) {
    o.MouseMove(x0, y0);
    o.MouseDown(Button::Left, x0, y0);
    o.MouseMove(x1, y1);
  }
};

TEST_F(RegionCaptureTest, SavesTheSelectionUndarkened) {
  window.script = [](RegionOverlay& o) {
    Drag(o, 10, 10, 12, 12);
    // Released far from the last move at (12, 12), so the file's 2 x 2 size also shows that the
    // release point does not reach the saved picture.
    o.MouseUp(Button::Left, 40, 30);
  };
  Capture({});
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  ASSERT_EQ(bmp.width, 2);
  // A BMP stores a negative height when its rows run from top to bottom; either order is accepted
  // here.
  ASSERT_EQ(std::abs(bmp.height), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(bmp.Pixel(x, y), test::FakeScreenPixel(10 + x, 10 + y));
  EXPECT_TRUE(notifier.balloons.empty());
  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(sys.trims, 0);
}

TEST_F(RegionCaptureTest, TheClipboardGetsExactlyTheSelection) {
  CopyToClipboard();
  window.script = [](RegionOverlay& o) {
    Drag(o, 10, 10, 13, 12);
    o.MouseUp(Button::Left, 13, 12);
  };
  Capture({});
  ASSERT_EQ(clipboard.pictures.size(), 1u);
  const Bitmap& copy = clipboard.pictures[0];
  ASSERT_EQ(copy.width, 3);
  ASSERT_EQ(copy.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = copy.Row(y) + 4 * x;
      // Packs the bytes the other way round from PixelOf, the first one highest, to match
      // FakeScreenPixel.
      EXPECT_EQ(uint32_t(p[0] << 16 | p[1] << 8 | p[2]), test::FakeScreenPixel(10 + x, 10 + y));
    }
  // The same fixture captures again, so the clipboard's list still has the first picture and a
  // count of 1 means that nothing was added.
  window.script = [](RegionOverlay& o) { o.Key(platform::kEscapeKey); };
  Capture({});
  EXPECT_EQ(clipboard.pictures.size(), 1u) << "a cancelled overlay copies nothing";
}

TEST_F(RegionCaptureTest, CancelsAndEmptySelectionsWriteAndReportNothing) {
  const std::function<void(RegionOverlay&)> scripts[] = {
      [](RegionOverlay& o) { o.Key(platform::kEscapeKey); },
      [](RegionOverlay& o) { o.MouseDown(Button::Right, 3, 3); },
      [](RegionOverlay& o) {
        Drag(o, 10, 10, 20, 20);
        o.Key(platform::kEscapeKey);
      },
      [](RegionOverlay& o) {
        o.MouseDown(Button::Left, 3, 3);
        o.MouseUp(Button::Left, 3, 3);
      },
      [](RegionOverlay& o) {
        Drag(o, 10, 10, 10, 20);
        o.MouseUp(Button::Left, 10, 20);
      },
      [](RegionOverlay&) {},  // the window closed by other means
      [](RegionOverlay& o) {  // the monitors changed in the middle of a drag
        Drag(o, 10, 10, 20, 20);
        // The release after Cancel must not turn the closed overlay into a selection, though the
        // drag had covered 10 x 10 pixels.
        o.Cancel();
        o.MouseUp(Button::Left, 20, 20);
      },
  };
  for (const auto& script : scripts) {
    window.script = script;
    Capture({});
  }
  // One overlay for each script above, so this number changes with the list. Files and balloons
  // add up in the shared fixture, so the checks after the loop speak for all the scripts.
  EXPECT_EQ(window.shown, 7);
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(notifier.balloons.empty());
}

TEST_F(RegionCaptureTest, OnlyAFailedSaveShowsTheBalloonAndOnlyForItsOwnOverlay) {
  window.script = [](RegionOverlay& o) {
    Drag(o, 10, 10, 12, 12);
    o.MouseUp(Button::Left, 12, 12);
  };
  FailSaves();
  Capture({});
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kRegionSaveFailed});
  window.script = [](RegionOverlay& o) { o.Key(platform::kEscapeKey); };
  // The balloons of both captures are in one list, so a size of 1 is the first failure and nothing
  // more.
  Capture({});
  EXPECT_EQ(notifier.balloons.size(), 1u) << "a cancel after a failed save reports nothing";
  EXPECT_FALSE(std::filesystem::exists(test::Native(temp.path() + "a")));
}

TEST_F(RegionCaptureTest, EveryOverlayStartsTrackingOnAFreshPicture) {
  window.script = [](RegionOverlay& o) {
    Drag(o, 10, 10, 30, 20);  // cancelled in the middle of a drag
    o.MouseDown(Button::Right, 30, 20);
  };
  Capture({});
  screen.monitors[0].area.right = 40;  // the next overlay grabs the screen again
  // The expectations sit in the script and would pass unnoticed if it did not run; the flag proves
  // that it did.
  bool checked = false;
  window.script = [&](RegionOverlay& o) {
    checked = true;
    EXPECT_EQ(o.state(), State::Tracking);
    // The first screen was 64 wide, so 40 shows that the picture was grabbed again and not kept
    // from the cancelled overlay.
    ASSERT_EQ(o.Display().width, 40);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(o.Display().Row(y)[4 * x], uint8_t(std::max((x ^ y) - 64, 0))) << x << "," << y;
    o.MouseMove(3, 4);
    EXPECT_EQ(o.Display().Row(0)[4 * 3 + 1], 0xFF) << "the vertical line, inverted from 0";
    o.Key(platform::kEscapeKey);
  };
  Capture({});
  EXPECT_TRUE(checked);
  EXPECT_FALSE(AnyFile());
}

TEST_F(RegionCaptureTest, TheSettingsTurnTheMagnifierOffAndArrowStepsReachTheFile) {
  // The magnifier is on when the setting is absent and also when its value is not a number; 0
  // turns it off.
  const struct { const char* region; bool magnifier; } cases[] = {
      {"", true}, {"[Region]\nMagnifier=0\n", false}, {"[Region]\nMagnifier=x\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    profile.files[temp.path() + "Capzelt.ini"] = std::string("[Save]\nPicFormat=1\n") + c.region;
    // Each round saves under the same name, so a file from the round before could be mistaken for
    // this one's.
    std::filesystem::remove(test::Native(temp.path() + "2024-03-07_09-05-02.bmp"));
    window.script = [&](RegionOverlay& o) {
      o.MouseMove(10, 10);
      EXPECT_EQ(o.Layers().size(), c.magnifier ? 1u : 0u);
      o.MouseDown(Button::Left, 10, 10);
      o.MouseMove(20, 15);
      int x = 20, y = 15;
      // The steps lead from (20, 15) to (21, 15) and then, with Shift, to (21, 25). With the press
      // at (10, 10) the file is 11 x 15, and its last pixel (10, 14) is the screen's (20, 24).
      o.ArrowKey(platform::kRightKey, false, x, y);
      o.ArrowKey(platform::kDownKey, true, x, y);
      o.MouseUp(Button::Left, x, y);
    };
    Capture({});
    const test::BmpFile bmp = Saved();
    ASSERT_TRUE(bmp.valid);
    EXPECT_EQ(bmp.width, 11);
    EXPECT_EQ(std::abs(bmp.height), 15);
    EXPECT_EQ(bmp.Pixel(10, 14), test::FakeScreenPixel(20, 24)) << "the screen's pixels only";
  }
}

TEST_F(RegionCaptureTest, ARefusedGrabReachesTheErrorReportAndLeavesNoOverlayOpen) {
  screen.refuse = true;
  // A refused grab leaves Capture as an exception and is not turned into a balloon. The second
  // capture then shows that the failure left nothing behind that blocks the next overlay.
  EXPECT_THROW(Capture({}), std::runtime_error);
  EXPECT_EQ(window.shown, 0);
  screen.refuse = false;
  Capture({});
  EXPECT_EQ(window.shown, 1);
  EXPECT_TRUE(notifier.balloons.empty());
}

// The primary monitor (64 x 48) and one left of it, lower and shorter: strips above and below
// it that no monitor shows.
struct TwoMonitorRegionTest : RegionCaptureTest {
  TwoMonitorRegionTest() { screen.monitors.push_back({{-30, 6, 0, 30}, {-30, 6, 0, 30}, 144, false}); }
  // The settings as the fixture wrote them, copied before a test adds its own. Choose starts from
  // this copy, so a second call replaces the earlier choice instead of adding a second section.
  const std::string ini = profile.files[temp.path() + "Capzelt.ini"];
  void Choose(const char* value) {
    profile.files[temp.path() + "Capzelt.ini"] = ini + "[Capture]\nMonitors=" + value + "\n";
  }
};

TEST_F(TwoMonitorRegionTest, EveryMonitorIsOneOverlayAndASelectionMayCrossThem) {
  Choose("2");
  // From the left monitor's strip above it (picture x 20 is virtual x -10) to the primary.
  window.script = [](RegionOverlay& o) {
    // The left monitor's 30 columns and the primary's 64 make 94, and the primary's 48 rows cover
    // the lower, shorter one. Picture x is therefore virtual x + 30, while y is the same in both.
    ASSERT_EQ(o.Display().width, 94);
    ASSERT_EQ(o.Display().height, 48);
    Drag(o, 20, 2, 40, 12);
    o.MouseUp(Button::Left, 40, 12);
  };
  Capture({5, 5});
  EXPECT_TRUE(window.area.left == -30 && window.area.top == 0 && window.area.right == 64 &&
              window.area.bottom == 48);
  ASSERT_EQ(screen.grabs.size(), 1u);
  EXPECT_EQ(screen.grabs[0].shown.size(), 2u) << "monitor by monitor";
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  ASSERT_EQ(bmp.width, 20);
  ASSERT_EQ(std::abs(bmp.height), 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const int sx = -10 + x, sy = 2 + y;
      // The selection is virtual (-10, 2) to (10, 12). Left of 0 the monitor begins at row 6, so
      // the 10 columns by 4 rows above it are white. The strip below that monitor starts at row
      // 30, which the selection does not reach, so no test for it is needed.
      const bool shown = sx >= 0 || sy >= 6;
      ASSERT_EQ(bmp.Pixel(x, y), shown ? test::FakeScreenPixel(sx, sy) : test::kWhite)
          << sx << "," << sy;
    }
}

TEST_F(TwoMonitorRegionTest, TheMonitorUnderThePointerOrThePrimaryAlone) {
  // Row 29 is the last one of the left monitor, whose bottom 30 is excluded. The same pointer at
  // (-3, 29) gives the left monitor with "1" and the primary with "0", so the setting decides and
  // not the pointer alone.
  const struct {
    const char* value;
    Point pointer;
    Rect area;
  } cases[] = {{"1", {-3, 29}, {-30, 6, 0, 30}}, {"1", {3, 29}, {0, 0, 64, 48}},
               {"0", {-3, 29}, {0, 0, 64, 48}}};
  for (const auto& c : cases) {
    Choose(c.value);
    window.script = [](RegionOverlay& o) { o.Key(platform::kEscapeKey); };
    Capture(c.pointer);
    EXPECT_TRUE(window.area.left == c.area.left && window.area.top == c.area.top &&
                window.area.right == c.area.right && window.area.bottom == c.area.bottom)
        << c.value << " " << c.pointer.x;
    EXPECT_EQ(screen.grabs.back().area.Width(), c.area.Width()) << "only what the overlay shows";
  }
}

TEST_F(RegionCaptureTest, AnOverlayTooBigForTheMemoryShowsTheBalloonAndWritesNothing) {
  {
    // The fake screen needs 64 * 48 * 4 = 12288 bytes and the limit is one less, so its picture is
    // refused while small allocations still succeed. The inner block lifts the limit before the
    // checks, and unlike a refused grab this failure does not leave Capture as an exception.
    const test::RefuseAllocationsAbove refused(64 * 48 * 4 - 1);
    Capture({});
  }
  EXPECT_EQ(window.shown, 0);
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kRegionSaveFailed});
  EXPECT_FALSE(AnyFile());

  // The grab fits, the overlay's darkened copy does not.
  Bitmap grabbed = Screen();
  // Set after the grabbed picture has its memory, and one byte below that size, so a second
  // picture as large is what gets refused.
  const test::RefuseAllocationsAbove refused(grabbed.pixels.size() - 1);
  EXPECT_THROW(RegionOverlay overlay(std::move(grabbed)), std::bad_alloc);
}

}  // namespace
}  // namespace capzelt
