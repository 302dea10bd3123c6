/*
 * Draws shapes into small bitmaps and checks the pixels: exact rows and columns for straight
 * edges, blends for the marker and lettering, and limits for curves. The later tests draw
 * EveryKind, a list with crossing shapes, over noise and compare pictures, to show that the clip,
 * the picture's origin and partial redraws leave the result unchanged. A fake painter supplies the
 * lettering, so the tests can compute the coverage they expect by asking it themselves.
 */
#include "markup/render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fakes/fake_text_painter.h"

namespace capzelt::markup {
namespace {

// The channels are ints, so differences between two colours can go below zero without wrapping.
struct Bgr {
  int b, g, r;
  bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
  bool operator!=(const Bgr& o) const { return !(*this == o); }
};

// Pixels take 4 bytes with blue first. The fourth byte is not returned, so comparisons through At
// ignore it.
Bgr At(const Bitmap& picture, int x, int y) {
  const uint8_t* p = picture.Row(y) + size_t(x) * 4;
  return {p[0], p[1], p[2]};
}

// 0x3366CC gives b = 0xCC, g = 0x66, r = 0x33. Red is not masked, so the top byte of `rgb` has to
// be zero.
Bgr FromRgb(uint32_t rgb) { return {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int(rgb >> 16)}; }

// What a colour laid at `alpha` (of 255) over `under` gives, rounded either way.
void ExpectBlend(Bgr got, Bgr under, Bgr colour, int alpha) {
  // An alpha of 0 leaves what was under, 255 gives the colour itself. The tolerance of 1 accepts
  // an implementation that rounds up, down or to nearest.
  auto mix = [&](int u, int c) { return u + (c - u) * alpha / 255.0; };
  EXPECT_NEAR(got.b, mix(under.b, colour.b), 1);
  EXPECT_NEAR(got.g, mix(under.g, colour.g), 1);
  EXPECT_NEAR(got.r, mix(under.r, colour.r), 1);
}

// The same seed gives the same picture, so a test can build its background anew and still compare.
// All four bytes of a pixel are filled, the fourth included.
Bitmap Noise(int width, int height, uint32_t seed = 1) {
  Bitmap picture(width, height, 32);
  for (uint8_t& byte : picture.pixels) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is used because the low bits of a generator of this kind repeat after a short
    // period.
    byte = uint8_t(seed >> 24);
  }
  return picture;
}

// The default colour has three different channels, so a mix-up of red and blue would show.
Shape Make(Tool tool, std::vector<Point> points, uint32_t colour = 0x102030, int width = 2) {
  return MakeShape(tool, std::move(points), colour, width);
}

// One of every kind, crossing each other, some reaching past a 200 x 150 selection at (40, 30).
std::vector<Shape> EveryKind() {
  // The order counts: later shapes lie over earlier ones, so two draws can be compared only if
  // they use the same list.
  std::vector<Shape> shapes = {
      Make(Tool::Rectangle, {{50, 40}, {120, 90}}, 0xFF0000, 4),
      Make(Tool::Ellipse, {{30, 50}, {160, 170}}, 0x00A000, 2),
      Make(Tool::Arrow, {{60, 150}, {200, 45}}, 0x0000FF, 8),
      Make(Tool::Pen, {{45, 60}, {70, 100}, {90, 65}, {130, 130}, {135, 131}}, 0x202020, 3),
      Make(Tool::Marker, {{40, 110}, {230, 112}, {60, 118}}, 0xFFFF00, 4),
      Make(Tool::Cover, {{150, 60}, {260, 100}}, 0x808080),
  };
  Shape text = Make(Tool::Text, {{100, 140}}, 0xC00000);
  text.text = "Ab\n中文";
  text.fontHeight = 14;
  Shape step = Make(Tool::Step, {{225, 170}}, 0xE00000, 4);
  step.number = 7;
  shapes.push_back(text);
  shapes.push_back(step);
  return shapes;
}

// The painter is declared first because members are initialised in that order and the renderer is
// built from it. Each test gets a fixture of its own, so the painter's call count starts anew.
struct ShapeRendererTest : ::testing::Test {
  test::FakeTextPainter painter;
  ShapeRenderer renderer{painter};

  Bitmap DrawOnWhite(const Shape& shape, int width = 80, int height = 60) {
    // Nothing fills the bitmap here; the tests rely on a new Bitmap being white.
    Bitmap picture(width, height, 32);
    renderer.Draw(picture, {0, 0}, {0, 0, width, height}, shape);
    return picture;
  }
};

TEST_F(ShapeRendererTest, AHorizontalStrokeCoversWholeRowsAroundItsPoints) {
  // The first row is 20 - width / 2 in whole numbers. Odd widths lie evenly around row 20, and
  // even ones have their extra row above it: width 4 covers 18 to 21.
  const struct {
    int width, firstRow, lastRow;
  } cases[] = {{1, 20, 20}, {2, 19, 20}, {3, 19, 21}, {4, 18, 21}};
  const Bgr colour = FromRgb(0x102030), white = {255, 255, 255};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const Bitmap picture = DrawOnWhite(Make(Tool::Pen, {{10, 20}, {60, 20}}, 0x102030, c.width));
    // Columns 15 to 55 keep away from the ends at 10 and 60, whose shape is not checked here.
    for (int x = 15; x <= 55; ++x) {
      EXPECT_EQ(At(picture, x, c.firstRow - 1), white) << x;
      for (int y = c.firstRow; y <= c.lastRow; ++y) EXPECT_EQ(At(picture, x, y), colour) << x;
      EXPECT_EQ(At(picture, x, c.lastRow + 1), white) << x;
    }
  }
}

TEST_F(ShapeRendererTest, ARectangleHasSharpCornersWhicheverCornersAreGiven) {
  // Width 2 along the rectangle (10, 10)-(30, 20): columns 9-10 and 29-30, rows 9-10 and 19-20.
  const Bgr colour = FromRgb(0x102030), white = {255, 255, 255};
  for (const auto& corners : std::vector<std::vector<Point>>{{{10, 10}, {30, 20}},
                                                            {{30, 20}, {10, 10}},
                                                            {{10, 20}, {30, 10}}}) {
    const Bitmap picture = DrawOnWhite(Make(Tool::Rectangle, corners));
    for (int y = 7; y <= 22; ++y)
      for (int x = 7; x <= 32; ++x) {
        const bool outer = x >= 9 && x <= 30 && y >= 9 && y <= 20;
        const bool inner = x >= 11 && x <= 28 && y >= 11 && y <= 18;
        // A pixel belongs to the frame if it is in the outer rectangle but not in the inner one.
        // Blended or rounded corners would fail, as only the two exact colours are accepted.
        EXPECT_EQ(At(picture, x, y), outer && !inner ? colour : white) << x << "," << y;
      }
  }
}

TEST_F(ShapeRendererTest, ACoverIsExactlyItsColourOverAnyPictureAndStopsAtItsCorners) {
  // Two different backgrounds: a cover that let anything through would fail on at least some of
  // this noise.
  for (uint32_t seed : {1u, 2u}) {
    const Bitmap before = Noise(40, 30, seed);
    Bitmap picture = before;
    renderer.Draw(picture, {0, 0}, {0, 0, 40, 30}, Make(Tool::Cover, {{20, 15}, {5, 6}}, 0x3366CC));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        // The corners are given bottom right first, and both corner pixels are covered: columns 5
        // to 20, rows 6 to 15.
        const bool covered = x >= 5 && x <= 20 && y >= 6 && y <= 15;
        EXPECT_EQ(At(picture, x, y), covered ? FromRgb(0x3366CC) : At(before, x, y))
            << x << "," << y;
        // The fourth byte of a pixel stays as it was, even under the cover.
        EXPECT_EQ(picture.Row(y)[x * 4 + 3], before.Row(y)[x * 4 + 3]);
      }
  }
}

TEST_F(ShapeRendererTest, AnEllipsesEdgeIsAntiAliased) {
  const Bitmap picture = DrawOnWhite(Make(Tool::Ellipse, {{10, 10}, {60, 50}}, 0x000000));
  int partial = 0, full = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Black on white gives equal channels, so one is enough: 0 is full coverage, anything
      // between 0 and 255 an edge pixel.
      const int v = At(picture, x, y).g;
      partial += v > 0 && v < 255;
      full += v == 0;
    }
  EXPECT_GT(partial, 40);
  EXPECT_GT(full, 40);
  EXPECT_EQ(At(picture, 35, 30), (Bgr{255, 255, 255}));  // the middle stays clear
}

TEST_F(ShapeRendererTest, AnArrowEndsInAHeadWiderThanItsShaftWithTheTipOnItsPoint) {
  const Bitmap picture = DrawOnWhite(Make(Tool::Arrow, {{10, 30}, {60, 30}}), 80, 60);
  const Bgr colour = FromRgb(0x102030), white = {255, 255, 255};
  // A shaft of width 2 along y = 30 covers rows 29 and 30. Row 27 is therefore white at x = 30 but
  // coloured at x = 50, where the head is wider.
  EXPECT_EQ(At(picture, 30, 29), colour);  // the shaft
  EXPECT_EQ(At(picture, 30, 30), colour);
  EXPECT_EQ(At(picture, 30, 27), white);
  EXPECT_EQ(At(picture, 50, 27), colour);  // the head, near its base
  EXPECT_EQ(At(picture, 50, 33), colour);
  EXPECT_EQ(At(picture, 52, 30), colour);  // where shaft and head overlap
  // The point covers its last pixels only in part, so the test asks for some colour, not the full
  // one.
  EXPECT_NE(At(picture, 59, 29), white);  // the tip
  EXPECT_EQ(At(picture, 62, 29), white);
}

TEST_F(ShapeRendererTest, TheMarkerLeavesDarkTextDarker) {
  // Dark "text": every other column of rows 20-24 black.
  Bitmap page(60, 40, 32);
  for (int y = 20; y <= 24; ++y)
    for (int x = 10; x < 50; x += 2) std::fill_n(page.Row(y) + x * 4, 3, uint8_t(0));
  const Bgr yellow = FromRgb(0xFFFF00), white = {255, 255, 255}, black = {0, 0, 0};
  renderer.Draw(page, {0, 0}, {0, 0, 60, 40}, Make(Tool::Marker, {{5, 22}, {55, 22}}, 0xFFFF00));
  for (int x = 10; x < 50; x += 2) {
    ExpectBlend(At(page, x, 22), black, yellow, kMarkerAlpha);
    ExpectBlend(At(page, x + 1, 22), white, yellow, kMarkerAlpha);
    // The same alpha over black and over white keeps their order, so the text still stands out
    // from its gaps.
    const Bgr text = At(page, x, 22), gap = At(page, x + 1, 22);
    EXPECT_LT(text.r + text.g + text.b, gap.r + gap.g + gap.b);
  }
  // Width 2, so 8 pixels wide: rows 18-25.
  EXPECT_EQ(At(page, 30, 17), white);
  ExpectBlend(At(page, 30, 18), white, yellow, kMarkerAlpha);
  ExpectBlend(At(page, 31, 25), white, yellow, kMarkerAlpha);
  EXPECT_EQ(At(page, 31, 26), white);
}

TEST_F(ShapeRendererTest, WhereAMarkerStrokeOverlapsItselfItIsLaidOnce) {
  // There and back 4 rows lower: the two 8-row bands share rows 22-25.
  const Bitmap picture =
      DrawOnWhite(Make(Tool::Marker, {{5, 22}, {55, 22}, {55, 26}, {5, 26}}, 0x0000FF));
  for (int y = 18; y <= 29; ++y)
    for (int x = 10; x <= 45; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      ExpectBlend(At(picture, x, y), {255, 255, 255}, FromRgb(0x0000FF), kMarkerAlpha);
    }
}

TEST_F(ShapeRendererTest, TextIsTheLetteringsCoverageInItsColour) {
  Shape text = Make(Tool::Text, {{10, 5}}, 0xC00000);
  text.text = "AB\nC";
  text.fontHeight = 8;
  // The test asks the same painter for the same text and height as the shape has, so it compares
  // with exactly what the renderer should have received.
  const Bitmap coverage = painter.Coverage(text.text, 8);
  const Bitmap picture = DrawOnWhite(text);
  const Bgr white = {255, 255, 255};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Coverage is one byte per pixel and starts at the shape's point, 10,5. Outside it counts as
      // 0, which leaves plain white.
      const bool inside = x >= 10 && y >= 5 && x < 10 + coverage.width && y < 5 + coverage.height;
      const int c = inside ? coverage.Row(y - 5)[x - 10] : 0;
      ExpectBlend(At(picture, x, y), white, FromRgb(0xC00000), c);
    }
  EXPECT_EQ(renderer.ShapeBounds(text), (Rect{10, 5, 10 + coverage.width, 5 + coverage.height}));
}

TEST_F(ShapeRendererTest, AStepIsAFilledCircleWithItsNumberInAContrastingColour) {
  // A dark blue needs a white number, a bright yellow a black one.
  const struct {
    uint32_t colour;
    Bgr number;
  } cases[] = {{0x0000C0, {255, 255, 255}}, {0xFFFF00, {0, 0, 0}}};
  for (const auto& c : cases) {
    Shape step = Make(Tool::Step, {{40, 30}}, c.colour, 2);
    step.number = 3;
    const Bitmap picture = DrawOnWhite(step);
    const int r = StepRadius(2);
    // The fake's digit: a block centred on the point, fully covered from its left edge.
    const Bitmap digit = painter.Coverage("3", LetteringHeight(step));
    const int left = 40 - (digit.width - 1) / 2, top = 30 - (digit.height - 1) / 2;
    // The circle is checked 2 pixels inside and 2 pixels outside its radius, which leaves out the
    // edge itself, where pixels are only partly covered.
    EXPECT_EQ(At(picture, left, top), c.number);
    EXPECT_EQ(At(picture, 40, 30 - r + 2), FromRgb(c.colour));
    EXPECT_EQ(At(picture, 40 - r + 2, 30), FromRgb(c.colour));
    EXPECT_EQ(At(picture, 40, 30 + r + 2), (Bgr{255, 255, 255}));
    EXPECT_EQ(At(picture, 40 + r + 2, 30), (Bgr{255, 255, 255}));
  }
}

TEST_F(ShapeRendererTest, EveryChangedPixelLiesInsideTheShapesBoundsWhichFitClosely) {
  for (const Shape& shape : EveryKind()) {
    SCOPED_TRACE(int(shape.tool));
    const Bitmap before = Noise(300, 220);
    Bitmap picture = before;
    renderer.Draw(picture, {0, 0}, {0, 0, 300, 220}, shape);
    // Starts inside out, so the first changed pixel sets all four sides. If nothing changes it
    // stays empty and the assertion below stops the test.
    Rect changed = {300, 220, 0, 0};
    for (int y = 0; y < 220; ++y)
      for (int x = 0; x < 300; ++x)
        if (!(At(picture, x, y) == At(before, x, y)))
          changed = {std::min(changed.left, x), std::min(changed.top, y),
                     std::max(changed.right, x + 1), std::max(changed.bottom, y + 1)};
    ASSERT_FALSE(changed.Empty());
    const Rect bounds = renderer.ShapeBounds(shape);
    EXPECT_TRUE(bounds.Contains(changed));
    // The bounds may exceed the changed pixels by at most 2 on each side, which leaves room for
    // edge pixels too faintly covered to change.
    EXPECT_TRUE((Rect{changed.left - 2, changed.top - 2, changed.right + 2, changed.bottom + 2})
                    .Contains(bounds));
  }
}

TEST_F(ShapeRendererTest, NothingOutsideTheClipChanges) {
  const Rect selection = {40, 30, 240, 180};
  const Bitmap before = Noise(300, 220);
  Bitmap picture = before;
  renderer.Draw(picture, {0, 0}, selection, EveryKind());
  int changedInside = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool same = At(picture, x, y) == At(before, x, y);
      if (!selection.Contains(x, y)) {
        EXPECT_TRUE(same) << x << "," << y;
      }
      changedInside += !same;
    }
  // Without this, a draw that did nothing at all would pass the check above.
  EXPECT_GT(changedInside, 2000);
}

TEST_F(ShapeRendererTest, APictureWithAnOriginOfItsOwnGetsTheSamePixels) {
  // The toolbar draws its icons into a picture of its own place: its pixel (0, 0) lies at the
  // place's top left, and what it shows must be what a draw on the whole picture shows there.
  const Rect selection = {40, 30, 240, 180};
  const Bitmap screen = Noise(300, 220);
  Bitmap overlay = screen;
  renderer.Draw(overlay, {0, 0}, selection, EveryKind());
  // Only as large as the selection: its pixel 0,0 is the screen's 40,30.
  Bitmap saved(selection.Width(), selection.Height(), 32);
  for (int y = 0; y < saved.height; ++y)
    std::copy_n(screen.Row(selection.top + y) + selection.left * 4, saved.width * 4, saved.Row(y));
  // The origin tells where the picture's first pixel lies. The clip and the shapes keep their
  // screen coordinates.
  renderer.Draw(saved, {selection.left, selection.top}, selection, EveryKind());
  for (int y = 0; y < saved.height; ++y)
    for (int x = 0; x < saved.width; ++x)
      ASSERT_EQ(At(saved, x, y), At(overlay, selection.left + x, selection.top + y))
          << x << "," << y;
}

TEST_F(ShapeRendererTest, RedrawingADirtyRectangleGivesTheSamePixelsAsAFullDraw) {
  const Rect selection = {40, 30, 240, 180};
  const Bitmap background = Noise(300, 220);
  Bitmap full = background;
  renderer.Draw(full, {0, 0}, selection, EveryKind());
  // From a single pixel to a strip that sticks out of the selection on three sides, with cuts
  // through the middle of strokes, the marker and the lettering.
  const Rect dirty[] = {{41, 31, 42, 32},    {95, 55, 140, 95},  {0, 0, 300, 60},
                        {200, 150, 290, 210}, {63, 97, 64, 180}, {100, 130, 160, 175}};
  for (const Rect& d : dirty) {
    SCOPED_TRACE(::testing::Message() << d.left << "," << d.top << "," << d.right << ","
                                      << d.bottom);
    // The overlay puts the frozen screen back under the dirty part, then draws there again.
    Bitmap redrawn = full;
    // Each redraw starts from clean background. Without this step the marker and the soft edges
    // would be blended a second time over their own result.
    for (int y = d.top; y < d.bottom; ++y)
      std::copy_n(background.Row(y) + d.left * 4, d.Width() * 4, redrawn.Row(y) + d.left * 4);
    // Clipped to the selection too, so the parts of `d` outside it must show the bare background.
    renderer.Draw(redrawn, {0, 0}, d.Intersect(selection), EveryKind());
    for (int y = d.top; y < d.bottom; ++y)
      for (int x = d.left; x < d.right; ++x)
        ASSERT_EQ(At(redrawn, x, y), d.Intersect(selection).Contains(x, y) ? At(full, x, y)
                                                                            : At(background, x, y))
            << x << "," << y;
  }
}

TEST_F(ShapeRendererTest, LetteringIsAskedOnceAndKeptForRepaints) {
  Shape text = Make(Tool::Text, {{10, 5}}, 0xC00000);
  text.text = "Ab";
  Bitmap picture(80, 60, 32);
  for (int i = 0; i < 3; ++i) renderer.Draw(picture, {0, 0}, {0, 0, 80, 60}, text);
  EXPECT_EQ(painter.calls, 1);
  text.text = "Abc";
  renderer.Draw(picture, {0, 0}, {0, 0, 80, 60}, text);
  // The kept lettering goes with its text: a change from "Ab" to "Abc" asks the painter again.
  EXPECT_EQ(painter.calls, 2);
}

TEST_F(ShapeRendererTest, AShapeWithoutPointsOrAPictureOfAnotherDepthIsLeftAlone) {
  EXPECT_TRUE(renderer.ShapeBounds(Make(Tool::Pen, {})).Empty());
  Bitmap picture = Noise(20, 20);
  const Bitmap before = picture;
  renderer.Draw(picture, {0, 0}, {0, 0, 20, 20}, Make(Tool::Pen, {}));
  EXPECT_EQ(picture.pixels, before.pixels);
  // At 24 bits a pixel has 3 bytes, and writing in steps of 4 would hit the wrong ones, so such a
  // picture must come back unchanged.
  Bitmap rgb(20, 20, 24);
  const Bitmap rgbBefore = rgb;
  renderer.Draw(rgb, {0, 0}, {0, 0, 20, 20}, Make(Tool::Cover, {{0, 0}, {19, 19}}));
  EXPECT_EQ(rgb.pixels, rgbBefore.pixels);
}

}  // namespace
}  // namespace capzelt::markup
