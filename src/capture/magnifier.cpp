/*
 * Composes the magnifier and the size readout as bitmaps of their own and finds where on the
 * monitor each belongs. Placing and drawing are separate calls that share no state: they agree in
 * size only because both go through MagnifierSide or ReadoutMetrics. A caller therefore has to
 * give both the same dpi, and for the readout the same text. Text is turned into glyph numbers
 * first, which serve for measuring as well as for drawing.
 */
#include "capture/magnifier.h"

#include <algorithm>
#include <cstdint>

namespace capzelt {

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr uint32_t kReadoutBox = 0x202020, kReadoutFrame = 0xC0C0C0;

// The band `width` wide along the inside of `r`.
void Frame(Bitmap& b, const Rect& r, int width, uint32_t rgb) {
  for (const Rect& piece : r.Subtract(r.Inflate(-width)))
    Fill(b, piece, rgb);
}

int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

// At 100 % this is 15 * 8 + 4 = 124: the cells, and a dark and a light line on either side. The
// zoom is scaled before it is multiplied, so that every cell has the same whole number of pixels.
int MagnifierSide(int dpi) {
  return Magnifier::kCells * Scaled(Magnifier::kZoom, dpi) + 4 * Scaled(Magnifier::kFrame, dpi);
}

// The readout's digits: 5 x 7 cells, one row per byte, the leftmost cell in bit 4.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kAdvance = 6;
constexpr uint8_t kGlyphs[][kGlyphHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // space
    {0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00},  // ×
};
// Rows of kGlyphs, after the digits, whose row is their own value.
constexpr int kSpace = 10, kTimes = 11;

// The glyphs of `text`: its digits, "×" (UTF-8) and anything else as a space.
std::vector<int> Glyphs(const std::string& text) {
  // One number for each character known: "640 × 480" is 10 bytes and gives 9 glyphs, 6 4 0 10 11
  // 10 4 8 0. Other bytes give a space each.
  std::vector<int> out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A plain char may be signed, and the comparison with 0xC3 would then fail.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      out.push_back(c - '0');
    } else if (c == 0xC3 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x97) {
      out.push_back(kTimes);
      ++i;
    } else {
      out.push_back(kSpace);
    }
  }
  return out;
}

// The box in physical pixels. A glyph advances 6 cells, 5 of its own and a gap, and the last gap
// is left off: 9 glyphs at 96 dpi are 2 * 4 + (54 - 1) * 2 = 114 wide and 8 + 14 = 22 high. The
// width and height use dot and padding, so those must stay declared before them.
struct ReadoutMetrics {
  int dot, padding, frame, width, height;
  ReadoutMetrics(size_t glyphs, int dpi)
      : dot(Scaled(2, dpi)), padding(Scaled(4, dpi)), frame(Scaled(1, dpi)),
        width(2 * padding + (int(glyphs) * kAdvance - (kAdvance - kGlyphWidth)) * dot),
        height(2 * padding + kGlyphHeight * dot) {}
};

}  // namespace

Rect Magnifier::Place(const platform::Monitor& monitor, int x, int y) {
  const Rect& m = monitor.area;
  const int side = MagnifierSide(monitor.dpi), gap = Scaled(kDistance, monitor.dpi);
  // While the button is held the pointer may be beyond the monitor; the square stays at its
  // edge then.
  x = Clamp(x, m.left, m.right - 1);
  y = Clamp(y, m.top, m.bottom - 1);
  int left = x + gap, top = y + gap;
  // Each axis changes sides by itself. With a right edge at 1920, side 124 and gap 24, a pointer
  // at 1800 would need 1948, so the square goes to 1800 - 24 - 124 = 1652.
  if (left + side > m.right) left = x - gap - side;
  if (top + side > m.bottom) top = y - gap - side;
  // For a monitor smaller than the square the outer max wins: the left and top edges stay on it
  // and the rest runs over.
  left = std::max(m.left, std::min(left, m.right - side));
  top = std::max(m.top, std::min(top, m.bottom - side));
  return {left, top, left + side, top + side};
}

Bitmap Magnifier::Compose(const Bitmap& frozen, const Rect& bright, int darkening, int x, int y,
                          int dpi) {
  const int zoom = Scaled(kZoom, dpi), frame = Scaled(kFrame, dpi), side = MagnifierSide(dpi);
  Bitmap out(side, side, 32);
  Fill(out, {0, 0, side, side}, kBlack);
  // One line in from the edge, so the black of the fill stays as the dark line around it.
  Frame(out, {frame, frame, side - frame, side - frame}, frame, kWhite);
  // The division truncates, so first is -7 and the cells run from 7 pixels before the pointer to 7
  // after it. The origin lies inside both lines.
  const int first = -kCells / 2, origin = 2 * frame;
  for (int row = 0; row < kCells; ++row) {
    const int sy = y + first + row;
    for (int col = 0; col < kCells; ++col) {
      const int sx = x + first + col;
      uint32_t rgb = kBlack;
      // Near an edge of the picture some cells lie outside it; they stay black and no pixel is
      // read for them.
      if (Rect{0, 0, frozen.width, frozen.height}.Contains(sx, sy)) {
        // The bytes are blue, green, red and an unused fourth, so p[2] goes to the high end of the
        // colour. Each channel stops at 0: 40 darkened by 60 is 0 and does not wrap.
        const uint8_t* p = frozen.Row(sy) + size_t(sx) * 4;
        const int down = bright.Contains(sx, sy) ? 0 : darkening;
        rgb = uint32_t(std::max(p[2] - down, 0)) << 16 | uint32_t(std::max(p[1] - down, 0)) << 8 |
              uint32_t(std::max(p[0] - down, 0));
      }
      Fill(out, {origin + col * zoom, origin + row * zoom, origin + (col + 1) * zoom,
                 origin + (row + 1) * zoom},
           rgb);
    }
  }
  // The middle cell, the eighth of 15. At 100 % it begins at 2 + 7 * 8 = 58, and the two rings
  // inside it leave 4 x 4 pixels of its colour.
  const int mid = origin + (kCells / 2) * zoom;
  const Rect centre{mid, mid, mid + zoom, mid + zoom};
  Frame(out, centre, frame, kBlack);
  Frame(out, centre.Inflate(-frame), frame, kWhite);
  return out;
}

std::string Readout::Text(const Rect& selection) {
  return std::to_string(selection.Width()) + " \xC3\x97 " + std::to_string(selection.Height());
}

// Tries fixed places in order of preference and takes the first that lies wholly on the monitor
// and clear of the area to avoid.
Rect Readout::Place(const platform::Monitor& monitor, const Rect& selection,
                    const std::string& text, const Rect& avoid) {
  const ReadoutMetrics size(Glyphs(text).size(), monitor.dpi);
  const int w = size.width, h = size.height;
  const Rect& m = monitor.area;
  Rect near = selection.Intersect(m);
  if (near.Empty()) near = selection;  // beside what shows of it, else beside all of it
  const int gap = Scaled(4, monitor.dpi);
  // Moves a box sideways onto the monitor; one wider than the monitor starts at its left edge.
  auto inside = [&](int left) { return std::max(m.left, std::min(left, m.right - w)); };
  const Point beside[] = {{inside(near.left), near.top - gap - h},
                          {inside(near.left), near.bottom + gap},
                          {inside(near.left), near.top + gap}};
  const Point aside[] = {{inside(avoid.left), avoid.top - gap - h},
                         {inside(avoid.left), avoid.bottom + gap},
                         {avoid.left - gap - w, avoid.top},
                         {avoid.right + gap, avoid.top},
                         {m.left, m.top}, {m.right - w, m.top},
                         {m.left, m.bottom - h}, {m.right - w, m.bottom - h}};
  // One pixel less than the gap, so that a place exactly one gap away from the avoided area still
  // counts as clear.
  const Rect keepOut = avoid.Empty() ? Rect{} : avoid.Inflate(gap - 1);
  auto fits = [&](Point c) {
    const Rect r = Rect::At(c, {w, h});
    return m.Contains(r) && r.Intersect(keepOut).Empty();
  };
  for (const Point& c : beside)
    if (fits(c)) return Rect::At(c, {w, h});
  if (!avoid.Empty())
    for (const Point& c : aside)
      if (fits(c)) return Rect::At(c, {w, h});
  // Nothing fits: the place inside the selection is used, pushed onto the monitor vertically, even
  // if it covers the avoided area.
  const Point c = beside[2];
  return Rect::At({c.x, std::max(m.top, std::min(c.y, m.bottom - h))}, {w, h});
}

Bitmap Readout::Draw(const std::string& text, int dpi) {
  const std::vector<int> glyphs = Glyphs(text);
  const ReadoutMetrics size(glyphs.size(), dpi);
  Bitmap out(size.width, size.height, 32);
  Fill(out, {0, 0, size.width, size.height}, kReadoutBox);
  Frame(out, {0, 0, size.width, size.height}, size.frame, kReadoutFrame);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // At 96 dpi a glyph starts every 12 pixels: the third one at 4 + 2 * 12 = 28.
    const int left = size.padding + int(i) * kAdvance * size.dot;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if (kGlyphs[glyphs[i]][row] & (0x10 >> col))
          Fill(out, {left + col * size.dot, size.padding + row * size.dot,
                     left + (col + 1) * size.dot, size.padding + (row + 1) * size.dot},
               kWhite);
  }
  return out;
}

}  // namespace capzelt
