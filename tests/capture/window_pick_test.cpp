// Choosing a window on the region overlay: the window under a point, the drag rectangle, the
// overlay's picking and the colour under the pointer.
#include "capture/window_pick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "capture/magnifier.h"
#include "capture/region_capture.h"
#include "fakes/pattern_picture.h"
#include "fakes/capture_fixture.h"
#include "fakes/fake_text_painter.h"
#include "fakes/scripted_overlay_window.h"
#include "platform/input.h"

namespace capzelt {
namespace {

using Button = RegionOverlay::Button;
using State = RegionOverlay::State;

platform::TopLevelWindow Window(Rect outer, std::optional<Rect> frame = std::nullopt) {
  return {outer, frame};
}

TEST(WindowPick, TheTopmostWindowUnderThePointInTheOverlaysArea) {
  // An overlay over two monitors left of and above the origin; topmost first: a dialog inside
  // the editor, the editor over a browser, a window reaching out of the area, one entirely
  // outside, and a window whose frame bounds leave out invisible borders.
  const Rect area = {-200, -100, 200, 100};
  const std::vector<platform::TopLevelWindow> listed = {
      Window({-50, -40, -10, -10}),                      // dialog
      Window({-120, -80, 40, 60}),                       // editor
      Window({-20, -90, 150, 90}),                       // browser, partly under the editor
      Window({150, 50, 400, 300}),                       // out of the area's right bottom corner
      Window({300, 300, 400, 400}),                      // outside the area
      Window({-195, 60, -105, 99}, Rect{-188, 60, -112, 92}),  // invisible borders
      Window({-190, -95, -150, -60}, Rect{-300, -95, -150, -60}),  // bounds not to be trusted
  };
  const std::vector<Rect> in = WindowsIn(listed, area, {});
  ASSERT_EQ(in.size(), size_t(6));  // the one outside is left out
  const struct {
    Point p;  // in the overlay's picture: (200, 100) is the virtual screen's origin
    std::optional<Rect> want;
  } cases[] = {
      {{200 - 30, 100 - 20}, Rect{150, 60, 190, 90}},    // the dialog over the editor
      {{200 - 50, 100 - 41}, Rect{80, 20, 240, 160}},    // the editor just above the dialog
      {{200 + 39, 100 + 0}, Rect{80, 20, 240, 160}},     // the editor over the browser
      {{200 + 40, 100 + 0}, Rect{180, 10, 350, 190}},    // the browser beside the editor
      {{200 + 160, 100 + 95}, Rect{350, 150, 400, 200}}, // cut at the area's corner
      {{200 - 150, 100 + 70}, Rect{12, 160, 88, 192}},   // the frame bounds, not the borders
      {{200 - 191, 100 + 70}, std::nullopt},            // in an invisible border: nothing
      {{200 - 170, 100 - 90}, Rect{10, 5, 50, 40}},      // bounds outside the outer rectangle
      {{200 - 100, 100 + 95}, std::nullopt},            // a gap
      {{0, 0}, std::nullopt},
      {{399, 199}, Rect{350, 150, 400, 200}},
  };
  for (const auto& c : cases) {
    const std::optional<Rect> got = WindowAt(in, c.p);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.p.x << "," << c.p.y;
    if (got && c.want) {
      EXPECT_EQ(*got, *c.want) << c.p.x << "," << c.p.y;
    }
  }
}

TEST(WindowPick, TheDragRectangleIsCentredOnThePress) {
  const struct {
    int width, height;
    Point at;
    bool inside;
  } cases[] = {
      {4, 4, {-8, 12}, true},  {4, 4, {-12, 8}, true},  {4, 4, {-13, 10}, false},
      {4, 4, {-7, 10}, false}, {4, 4, {-10, 13}, false}, {4, 4, {-10, 7}, false},
      {10, 2, {-5, 11}, true}, {10, 2, {-16, 10}, false}, {10, 2, {-10, 12}, false},
      {1, 1, {-10, 10}, true}, {1, 1, {-9, 10}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::DragRect({-10, 10}, {c.width, c.height}).Contains(c.at.x, c.at.y),
              c.inside)
        << c.width << "x" << c.height << " at " << c.at.x << "," << c.at.y;
}

// Both the overlay and the pins ask the system's size at the scale of the monitor under the
// press: Wine gives every monitor the same scale, so only this decision shows it.
TEST(WindowPick, TheDragRectangleIsTheMonitorsUnderThePress) {
  const std::vector<platform::Monitor> monitors = {{{0, 0, 100, 100}, {0, 0, 100, 100}, 96, true},
                                                   {{100, 0, 300, 100}, {100, 0, 300, 100}, 192}};
  const auto size = [](int dpi) { return Size{dpi / 24, dpi / 48}; };  // 4 x 2 at 100 %
  const struct {
    const char* name;
    const std::vector<platform::Monitor>* monitors;
    Point press;
    Rect expected;
  } cases[] = {
      {"on the first", &monitors, {50, 50}, {48, 49, 53, 52}},
      {"on the second, at 200 %", &monitors, {150, 50}, {146, 48, 155, 53}},
      {"the second's first column", &monitors, {100, 50}, {96, 48, 105, 53}},
      {"beyond every monitor, nearest the second", &monitors, {400, 50}, {396, 48, 405, 53}},
      {"no monitors: 100 %", nullptr, {150, 50}, {148, 49, 153, 52}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::DragRectAt(c.press, c.monitors ? *c.monitors : std::vector<platform::Monitor>{},
                                   size),
              c.expected)
        << c.name;
}

using test::PixelOf;

Bitmap Pattern(int w, int h) { return test::PatternPicture(w, h); }

// What the layers paint at (x, y), the first layer first as the window paints them last.
std::optional<uint32_t> LayerPixel(const std::vector<Layer>& layers, int x, int y) {
  std::optional<uint32_t> got;
  for (const Layer& l : layers)
    if (l.area.Contains(x, y)) got = PixelOf(*l.picture, x - l.area.left, y - l.area.top);
  return got;
}

constexpr int W = 120, H = 90;
const Rect kTop = {30, 20, 60, 50}, kUnder = {10, 10, 80, 70};

// The box the outline's sides cover, seen through the layers (a side's outer line is the mark
// colour, which no other layer starts with); none when there is no outline.
std::optional<Rect> Outlined(const RegionOverlay& o) {
  std::optional<Rect> box;
  for (const Layer& l : o.Layers())
    if (PixelOf(*l.picture, 0, 0) == 0x1E90FFu) box = box ? box->Union(l.area) : l.area;
  return box;
}
// What the outline of `r` covers: `ring` pixels around it, inside the picture.
Rect Framed(const Rect& r, int ring = 2) { return r.Inflate(ring).Intersect({0, 0, W, H}); }

struct PickTest : ::testing::Test {
  test::FakeTextPainter text;
  RegionOverlay overlay{Pattern(W, H)};
  PickTest() { overlay.PickWindows({kTop, kUnder}); }
};

// The outline of `r`: `ring` pixels wide just outside it (just inside where it would leave the
// picture), the outer half blue and the inner white; the layers before the last, which is the
// readout with r's size (the magnifier is off).
void ExpectOutline(const RegionOverlay& o, const Rect& r, int ring, int dpi = 96) {
  std::vector<Layer> layers = o.Layers();
  ASSERT_GE(layers.size(), size_t(2));
  EXPECT_EQ(layers.back().picture->pixels, Readout::Draw(Readout::Text(r), dpi).pixels);
  layers.pop_back();
  const Rect outer = {std::max(r.left - ring, 0), std::max(r.top - ring, 0),
                      std::min(r.right + ring, W), std::min(r.bottom + ring, H)};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int depth = std::min({x - outer.left, outer.right - 1 - x, y - outer.top,
                                  outer.bottom - 1 - y});
      const std::optional<uint32_t> got = LayerPixel(layers, x, y);
      if (outer.Contains(x, y) && depth < ring) {
        ASSERT_TRUE(got) << x << "," << y;
        EXPECT_EQ(*got, depth < (ring + 1) / 2 ? 0x1E90FFu : 0xFFFFFFu) << x << "," << y;
      } else {
        ASSERT_FALSE(got) << "outline at " << x << "," << y;
      }
    }
}

TEST_F(PickTest, TheWindowUnderThePointerIsOutlinedElseItsMonitor) {
  overlay.MouseMove(40, 30);
  EXPECT_EQ(Outlined(overlay), Framed(kTop));
  ExpectOutline(overlay, kTop, 2);
  // Nothing of the outline on the display's own pixels.
  RegionOverlay plain{Pattern(W, H)};
  plain.MouseMove(40, 30);
  EXPECT_EQ(overlay.Display().pixels, plain.Display().pixels);
  EXPECT_FALSE(Outlined(plain));

  overlay.MouseMove(15, 60);
  EXPECT_EQ(Outlined(overlay), Framed(kUnder));
  ExpectOutline(overlay, kUnder, 2);
  overlay.MouseMove(100, 80);  // no window: the monitor, its outline inside the picture
  EXPECT_EQ(Outlined(overlay), Framed(Rect{0, 0, W, H}));
  ExpectOutline(overlay, {0, 0, W, H}, 2);
}

TEST(WindowPickScale, TheOutlineIsScaledWithTheMonitorUnderThePointer) {
  RegionOverlay overlay{Pattern(W, H), {{{0, 0, 60, H}, {0, 0, 60, H}, 96, true},
                                        {{60, 0, W, H}, {60, 0, W, H}, 192, false}}};
  overlay.PickWindows({{70, 30, 100, 60}, {5, 30, 40, 60}});
  overlay.MouseMove(80, 40);
  ExpectOutline(overlay, {70, 30, 100, 60}, 4, 192);
  overlay.MouseMove(10, 40);
  ExpectOutline(overlay, {5, 30, 40, 60}, 2);
  overlay.MouseMove(110, 5);
  EXPECT_EQ(Outlined(overlay), Framed(Rect{60, 0, W, H}, 4));
}

TEST_F(PickTest, AClickInsideTheDragRectangleTakesTheWindowALongerDragItsRectangle) {
  const struct {
    std::vector<Point> moves;  // after the press at (40, 30)
    Rect want;
  } cases[] = {
      {{}, kTop},
      {{{42, 32}, {38, 28}, {41, 30}}, kTop},
      {{{43, 30}}, {40, 30, 43, 30}},              // empty: a drag of no area cancels
      {{{45, 36}}, {40, 30, 45, 36}},
      {{{50, 40}, {41, 31}}, {40, 30, 41, 31}},     // once a drag, always a drag
  };
  for (const auto& c : cases) {
    RegionOverlay o{Pattern(W, H)};
    o.PickWindows({kTop, kUnder});
    o.MouseMove(40, 30);
    o.MouseDown(Button::Left, 40, 30);
    EXPECT_EQ(Outlined(o), Framed(kTop));
    for (const Point& p : c.moves) o.MouseMove(p.x, p.y);
    const bool dragged = !c.moves.empty() && c.want != kTop;
    EXPECT_EQ(Outlined(o).has_value(), !dragged) << c.want.right;
    const State end = o.MouseUp(Button::Left, 90, 90);
    if (c.want.Empty()) {
      EXPECT_EQ(end, State::Cancelled);
      continue;
    }
    ASSERT_EQ(end, State::Selected) << c.want.right;
    EXPECT_FALSE(Outlined(o));
    EXPECT_EQ(o.Picture().pixels, CopyArea(Pattern(W, H), c.want).pixels) << c.want.right;
  }
}

TEST_F(PickTest, TheSystemsDragSizeDecides) {
  overlay.DragSize([](int) { return Size{20, 20}; });
  overlay.MouseMove(40, 30);
  overlay.MouseDown(Button::Middle, 40, 30);
  overlay.MouseMove(49, 21);
  ASSERT_EQ(overlay.MouseUp(Button::Middle, 49, 21), State::Selected);
  EXPECT_EQ(overlay.Picture().width, kTop.Width());
}

TEST_F(PickTest, WithEditingTheClickedWindowIsKeptForEditing) {
  overlay.AllowEditing(false, {}, text);
  overlay.Modifiers(false, true);  // Ctrl held
  overlay.MouseMove(15, 60);
  overlay.MouseDown(Button::Left, 15, 60);
  ASSERT_EQ(overlay.MouseUp(Button::Left, 15, 60), State::Editing);
  EXPECT_FALSE(Outlined(overlay));
  EXPECT_EQ(overlay.Key('C'), State::Editing);  // a slip keeps the markup
  ASSERT_EQ(overlay.Key(platform::kReturnKey), State::Selected);
  EXPECT_EQ(overlay.Selection(), kUnder);
}

TEST(WindowPickOff, WithoutPickingAClickCancelsAsBefore) {
  RegionOverlay o{Pattern(W, H)};
  o.MouseMove(40, 30);
  EXPECT_FALSE(Outlined(o));
  o.MouseDown(Button::Left, 40, 30);
  EXPECT_EQ(o.MouseUp(Button::Left, 40, 30), State::Cancelled);
}

TEST(ColourUnderThePointer, CBeforeAPressTakesTheFrozenPixel) {
  const Bitmap screen = Pattern(W, H);
  const struct {
    int key;
    bool press;
    State want;
  } cases[] = {{'C', false, State::ColourCopied},
               {0x63, false, State::Tracking},  // VK_NUMPAD3, which 'c' would be as a key
               {'X', false, State::Tracking}, {'C', true, State::Dragging}};
  for (const auto& c : cases) {
    RegionOverlay o{Pattern(W, H)};
    EXPECT_EQ(o.Key(c.key), State::Tracking);  // where the pointer is, is not yet known
    o.MouseMove(77, 33);
    if (c.press) o.MouseDown(Button::Left, 77, 33);
    // The virtual key, whatever the layout types for it (a Cyrillic or Greek letter).
    ASSERT_EQ(o.Key(c.key), c.want) << char(c.key);
    if (c.want != State::ColourCopied) continue;
    char want[8];
    std::snprintf(want, sizeof want, "#%06X", unsigned(PixelOf(screen, 77, 33)));
    EXPECT_EQ(o.ColourText(), want);
    EXPECT_TRUE(o.Closed());
  }
}

TEST(WindowPick, AMaximisedWindowIsItsMonitorsWorkAreaAsTheWindowCaptureTakesIt) {
  // A maximised window's frame reaches past its monitor on every side; the taskbar is below.
  const std::vector<platform::Monitor> monitors = {{{0, 0, 100, 80}, {0, 0, 100, 70}, 96, true},
                                                   {{100, 0, 200, 80}, {100, 0, 200, 80}, 96, false}};
  platform::TopLevelWindow zoomed = Window({92, -8, 208, 88});
  zoomed.zoomed = true;
  const std::vector<Rect> in =
      WindowsIn({zoomed, Window({-8, -8, 108, 78})}, {0, 0, 200, 80}, monitors);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0], (Rect{100, 0, 200, 80}));
  EXPECT_EQ(in[1], (Rect{0, 0, 108, 78})) << "not maximised: its rectangle, cut to the area";
}

// The drag rectangle is the system's for the monitor under the press (a per-monitor program asks
// for each monitor's scale).
TEST(WindowPickScale, TheDragRectangleIsTheOneOfTheMonitorUnderThePress) {
  for (const bool right : {false, true}) {
    RegionOverlay o{Pattern(W, H), {{{0, 0, 60, H}, {0, 0, 60, H}, 96, true},
                                    {{60, 0, W, H}, {60, 0, W, H}, 192, false}}};
    const Rect window = right ? Rect{70, 30, 100, 60} : Rect{5, 30, 40, 60};
    o.PickWindows({window});
    o.DragSize([](int dpi) { return Size{dpi / 24, dpi / 24}; });  // 4 at 100 %, 8 at 200 %
    const Point press{(window.left + window.right) / 2, 40};
    o.MouseMove(press.x, press.y);
    o.MouseDown(Button::Left, press.x, press.y);
    o.MouseMove(press.x + 3, press.y + 3);  // beyond 2, within 4
    const State end = o.MouseUp(Button::Left, press.x + 3, press.y + 3);
    if (right) {
      ASSERT_EQ(end, State::Selected) << "still a click at 200 %";
      EXPECT_EQ(o.Selection(), window);
    } else {
      ASSERT_EQ(end, State::Selected);
      EXPECT_EQ(o.Selection(), (Rect{press.x, press.y, press.x + 3, press.y + 3})) << "a drag";
    }
  }
}

struct PickCaptureTest : test::RegionFixture {
};

TEST_F(PickCaptureTest, TheSettingListsTheWindowsOnceAndAClickSavesOne) {
  // The fake screen: 64 x 48, pixel (x, y) = (x, y, x ^ y).
  windowList.windows = {Window({10, 5, 30, 25}, Rect{12, 5, 28, 23}), Window({-5, -5, 70, 60})};
  window.script = [](RegionOverlay& o) {
    o.MouseMove(20, 10);
    o.MouseDown(Button::Left, 20, 10);
    o.MouseUp(Button::Left, 21, 11);
  };
  for (const char* setting : {"", "[Region]\nPickWindow=1\n"}) {
    profile.files[temp.path() + "Capzelt.ini"] = std::string("[Save]\nPicFormat=1\n") + setting;
    windowList.listings = 0;
    Capture({});
    if (!*setting) {
      EXPECT_EQ(windowList.listings, 0);
      EXPECT_FALSE(AnyFile());
      continue;
    }
    EXPECT_EQ(windowList.listings, 1);
    const test::BmpFile bmp = Saved();
    ASSERT_TRUE(bmp.valid);
    ASSERT_EQ(bmp.width, 16);
    ASSERT_EQ(std::abs(bmp.height), 18);
    EXPECT_EQ(bmp.Pixel(0, 0), test::FakeScreenPixel(12, 5));
    EXPECT_EQ(bmp.Pixel(15, 17), test::FakeScreenPixel(27, 22));
  }
}

TEST_F(PickCaptureTest, CPutsTheColourOnTheClipboardAndSavesNothing) {
  window.script = [](RegionOverlay& o) {
    o.MouseMove(33, 17);
    o.Key('C');
  };
  Capture({});
  char want[8];
  std::snprintf(want, sizeof want, "#%02X%02X%02X", 33, 17, 33 ^ 17);  // the fake screen's
  EXPECT_EQ(clipboard.texts, std::vector<std::string>{want});
  EXPECT_TRUE(clipboard.pictures.empty());
  EXPECT_FALSE(AnyFile());
}

}  // namespace
}  // namespace capzelt
