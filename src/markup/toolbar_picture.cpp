/*
 * Paints a laid-out toolbar into a bitmap of its own size: border and background first, then each
 * button's highlight, then its icon, swatch or sample stroke on top. Icons are built as ordinary
 * markup shapes in the toolbar's own coordinates and go through the same renderer as the user's
 * drawings, which maps them to the picture by the toolbar's top left corner. Plain fills work in
 * picture coordinates instead, so each button area is shifted before it is filled.
 */
#include "markup/toolbar_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/colours.h"
#include "image/geometry.h"

namespace capzelt::markup {

namespace {

// kIcon also colours the swatch frames and the sample strokes of the widths; kDimmed serves undo
// and redo alone.
constexpr uint32_t kBackground = 0x2B2B2B, kEdge = 0x808080, kChosen = 0x505050,
                   kIcon = 0xE6E6E6, kDimmed = 0x6E6E6E;

// Undo's icon (mirrored: redo's) in the square l..r, t..btm: an arrow that points left along the
// top and turns back round the right side, the U-turn most programs show; a straight arrow this
// small would be all head.
std::vector<Shape> TurnArrow(int l, int t, int r, int btm, bool mirrored, uint32_t colour,
                             int line) {
  // For a 28 pixel button at (0, 0) the square is 7..20, so s = 13, top = 10 and head = 4: the tip
  // lies at (7, 10) and its barbs end at (11, 6) and (11, 14).
  const int s = r - l, top = t + s / 4, head = s / 3;
  const double cx = l + s * 0.55, rx = r - cx, ry = (btm - top) / 2.0;
  // Mirroring swaps l and r and leaves y alone, so redo fills the same square as undo.
  auto x = [&](double v) { return int(std::lround(mirrored ? l + r - v : v)); };
  std::vector<Point> shaft{{x(l), top}};
  for (int i = 0; i <= 8; ++i) {
    const double a = 3.14159265358979 * i / 8;  // from the top round the side to the bottom
    // The sine carries x out to r halfway round and back to cx, while the cosine takes y from top
    // down to btm. Nine points make the half ellipse, which the pen joins with straight pieces.
    shaft.push_back({x(cx + rx * std::sin(a)), int(std::lround(top + ry - ry * std::cos(a)))});
  }
  shaft.push_back({x(l + s / 4), btm});
  return {MakeShape(Tool::Pen, shaft, colour, line),
          MakeShape(Tool::Pen, {{x(l + head), top - head}, {x(l), top}, {x(l + head), top + head}},
                 colour, line)};
}

// The icon of command `c` inside the square `b` (screen coordinates).
std::vector<Shape> Icon(Command c, const Rect& b, int line, uint32_t colour) {
  // A quarter of the button is left free on each side. The points name pixels, so r and btm are
  // the last ones inside the margin, hence the - 1: a button 28 wide at 0 gives l = 7 and r = 20.
  const int m = b.Width() / 4;
  const int l = b.left + m, t = b.top + m, r = b.right - m - 1, btm = b.bottom - m - 1;
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  switch (c) {
    case Command::Rectangle: return {MakeShape(Tool::Rectangle, {{l, t + 2}, {r, btm - 2}}, colour, line)};
    case Command::Ellipse: return {MakeShape(Tool::Ellipse, {{l, t + 2}, {r, btm - 2}}, colour, line)};
    case Command::Arrow:  // corner to corner: between the margins it would be all head
      return {MakeShape(Tool::Arrow, {{b.left + m / 2, b.bottom - m / 2}, {r + 1, t - 1}}, colour, line)};
    case Command::Pen:
      return {MakeShape(Tool::Pen, {{l, btm}, {l + m / 2, t + m}, {cx, btm - m}, {r - m / 2, t}, {r, t + m}},
                     colour, line)};
    // Always yellow, whatever `colour` says. The renderer widens the stroke by kMarkerWidthFactor
    // and blends it with what lies beneath, so the button's background must be filled first.
    case Command::Marker: return {MakeShape(Tool::Marker, {{l, cy}, {r, cy}}, 0xFFE600, line)};
    case Command::Text:
      return {MakeShape(Tool::Pen, {{l, t}, {r, t}}, colour, line),
              MakeShape(Tool::Pen, {{cx, t}, {cx, btm}}, colour, line)};
    case Command::Step: {
      // fontHeight stays 0, which leaves the size of the number to be derived from the line width.
      Shape s = MakeShape(Tool::Step, {{cx, cy}}, colour, line);
      s.number = 1;
      return {s};
    }
    case Command::Cover: return {MakeShape(Tool::Cover, {{l, t + 2}, {r, btm - 2}}, colour, line)};
    case Command::Undo: return TurnArrow(l, t, r, btm, false, colour, line);
    case Command::Redo: return TurnArrow(l, t, r, btm, true, colour, line);
    case Command::Cancel:
      return {MakeShape(Tool::Pen, {{l, t}, {r, btm}}, colour, line),
              MakeShape(Tool::Pen, {{l, btm}, {r, t}}, colour, line)};
    case Command::Pin:  // a drawing pin: its cap, its collar and the point below
      return {MakeShape(Tool::Rectangle, {{cx - m / 2, t}, {cx + m / 2, cy - 1}}, colour, line),
              MakeShape(Tool::Pen, {{l, cy}, {r, cy}}, colour, line),
              MakeShape(Tool::Pen, {{cx, cy}, {cx, btm + m / 2}}, colour, line)};
    case Command::Long:  // a tall page with an arrow down its middle
      return {MakeShape(Tool::Rectangle, {{l + m / 2, t - m / 2}, {r - m / 2, btm + m / 2}}, colour, line),
              MakeShape(Tool::Pen, {{cx, t + m / 2}, {cx, btm - m / 2}}, colour, line),
              MakeShape(Tool::Pen, {{cx - m / 2, btm - m}, {cx, btm - m / 2}, {cx + m / 2, btm - m}},
                        colour, line)};
    case Command::ReadText:  // a text's letter T in the frame of a selection's corners
      return {MakeShape(Tool::Pen, {{l, t + m}, {l, t}, {l + m, t}}, colour, line),
              MakeShape(Tool::Pen, {{r - m, btm}, {r, btm}, {r, btm - m}}, colour, line),
              MakeShape(Tool::Pen, {{l + m, t + m}, {r - m, t + m}}, colour, line),
              MakeShape(Tool::Pen, {{cx, t + m}, {cx, btm - m}}, colour, line)};
    case Command::Copy:
      return {MakeShape(Tool::Rectangle, {{l, t}, {r - m, btm - m}}, colour, line),
              MakeShape(Tool::Rectangle, {{l + m, t + m}, {r, btm}}, colour, line)};
    case Command::Save:
      return {MakeShape(Tool::Pen, {{l, cy}, {cx - m / 2, btm}, {r, t}}, colour, line)};
    default: return {};
  }
}

}  // namespace

Bitmap DrawToolbar(const Toolbar& toolbar, Tool tool, const Style& style, bool canUndo,
                   bool canRedo, ShapeRenderer& renderer) {
  const Rect& a = toolbar.area;
  Bitmap picture(a.Width(), a.Height(), 32);
  // Without a selection the toolbar's area is empty, and so is the picture; there is nothing to
  // draw on.
  if (picture.Empty()) return picture;
  const int edge = Scaled(1, toolbar.dpi), line = Scaled(2, toolbar.dpi);
  Fill(picture, {0, 0, a.Width(), a.Height()}, kEdge);
  // Filling over all but the outermost `edge` pixels leaves the first fill visible as a border.
  Fill(picture, {edge, edge, a.Width() - edge, a.Height() - edge}, kBackground);
  const Point origin{a.left, a.top};
  for (const ToolbarButton& b : toolbar.buttons) {
    // `in` is the button within the picture, for Fill. The renderer takes b.area itself, together
    // with `origin`, and clips to it, so an icon cannot spill into its neighbours.
    const Rect in = b.area.Offset(-a.left, -a.top);
    switch (b.kind) {
      case ToolbarButton::Kind::Command: {
        const Command c = Command(b.index);
        // ToolOf gives None for undo, save and the like, so without the IsTool test they would all
        // light up while no tool is chosen.
        if (IsTool(c) && ToolOf(c) == tool) Fill(picture, in, kChosen);
        const bool dimmed = (c == Command::Undo && !canUndo) || (c == Command::Redo && !canRedo);
        for (const Shape& s : Icon(c, b.area, line, dimmed ? kDimmed : kIcon))
          renderer.Draw(picture, origin, b.area, s);
        break;
      }
      case ToolbarButton::Kind::Colour: {
        const int m = b.area.Width() / 4;
        // style.colour is an index into kColours, not a colour value.
        if (b.index == style.colour) Fill(picture, in, kMarkColour);
        // At 100 % a 28 pixel button has m = 7 and edge = 1: this square is 16 wide and the colour
        // over it 14, which leaves a light frame of one pixel. The frame sets a black swatch off
        // from the dark background. The larger square has to be filled first.
        Fill(picture, in.Inflate(edge - m), kIcon);
        Fill(picture, in.Inflate(-m), kColours[b.index]);
        break;
      }
      case ToolbarButton::Kind::Width: {
        if (b.index == style.width) Fill(picture, in, kChosen);
        const int m = b.area.Width() / 4, cy = (b.area.top + b.area.bottom) / 2;
        // The sample has the thickness the width gives at this monitor's scale. The pen's round
        // ends reach half of it past the points: at 100 % the 8 pixel stroke runs from about 3 to
        // 25 in a button of 28, so the clip cuts nothing off.
        renderer.Draw(picture, origin, b.area,
                      MakeShape(Tool::Pen, {{b.area.left + m, cy}, {b.area.right - m, cy}}, kIcon,
                             Scaled(kWidths[b.index], toolbar.dpi)));
        break;
      }
    }
  }
  return picture;
}

}  // namespace capzelt::markup
